#pragma once
// RUN and VIDEO publish each evaluation record to a plant's MQTT broker while
// "publish to MQTT" is on (the connection page: broker, topic prefix, QoS).
// The publisher is a sink of the window's records (WindowRecords) while RUN
// or VIDEO runs; it only queues each record: the broker's connect, its answers,
// its outages and a broker that hangs are the publisher's own thread's
// business (publish/mqtt_publisher.h), never the loop's. The publisher lives
// from the first loop with the option on until the option, the broker or the
// sensor changes, or the program ends; what it has to tell (the broker
// refused, the link lost and back, records dropped) goes to the connection log.

// As RUN or VIDEO starts: starts, keeps or ends the publisher by the page.
void StartRecordPublishing();

// RUN or VIDEO for its whole scope: StartRecordPublishing, and the
// publisher (if any) among the window's record sinks until the loop ends.
class PublishedLoop {
 public:
  PublishedLoop();
  ~PublishedLoop();
  PublishedLoop(const PublishedLoop&) = delete;
  PublishedLoop& operator=(const PublishedLoop&) = delete;
};
// At shut-down: what is queued delivered (briefly), "offline", disconnected.
void StopRecordPublishing();

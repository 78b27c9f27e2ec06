#pragma once
// Records published to a plant's MQTT broker as they arrive, over
// libmosquitto. Nothing here ever waits for the broker on the caller's
// behalf: Publish puts the payload in a bounded queue and returns; a thread
// of the publisher's own hands the queue to the library while the broker is
// connected, a bounded number in flight at a time, and a second one does the
// network: it connects (name look-up included), runs the library's loop and,
// whatever ended a connection or an attempt (a name not resolved, a TLS
// handshake that failed, a broker gone), tries again after a pause of 1 s,
// then 2, 4, 8, 8, ... s. While the broker cannot be reached the queue holds
// the records, in order, and the oldest give way when it is full; after a
// reconnect the records the library still had in flight go again before any
// new one, so order is kept.
//
// The client speaks MQTT 5, so the broker's answers carry reason codes: a
// publish the broker refuses (its access rules, a topic it will not take) is
// counted and told once for each reason; a record refused as not authorised
// means no record can go under its topic. At QoS 0 the broker drops a
// refused record without a word; the status always goes at QoS 1, so a
// broker that refuses it is told at either QoS.
//
// The sensor's status is published retained on connecting (and again when
// records were dropped); the last will, set before each connect, is the same
// status with "online" false and no time, which the broker sends when the
// program dies or its link breaks. A clean Finish sends that status itself.
// A broker that hands the connection to another client of the same client
// id is told after a few such take-overs, and the pause before each new
// connect then keeps growing instead of starting again at 1 s.
//
// With a shape (publish/publisher_shape.h) the records, the messages that
// open each connection, its last will and the goodbye go in that shape
// instead of the JSON status; the records still unconfirmed when a
// connection breaks come back to the front of the queue and go again through
// the shape on the next one, after its opening messages.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "publish/broker_settings.h"
#include "publish/publisher_shape.h"
#include "publish/record_queue.h"
#include "publish/sensor_status.h"

struct mosquitto;
struct mqtt5__property;
typedef struct mqtt5__property mosquitto_property;

// How the first attempt to reach the broker ended.
struct BrokerStart {
  enum class Result { Connected, Refused, NoAnswer } result = Result::NoAnswer;
  std::string reason;  // Refused: the broker's ("not authorized"); NoAnswer: what is known
};

// What a publisher left undone when it finished.
struct PublishingEnd {
  std::uint64_t undelivered = 0;  // records still queued or not confirmed
  bool refused = false;           // the broker refused a record or the status
};

class MqttPublisher {
 public:
  // shape: not owned, outlives the publisher; none: the JSON record and status.
  MqttPublisher(BrokerSettings settings, SensorStatus sensor, PublisherShape* shape = nullptr);
  ~MqttPublisher();
  MqttPublisher(const MqttPublisher&) = delete;
  MqttPublisher& operator=(const MqttPublisher&) = delete;

  // Sets up the client and starts connecting in the background. Empty, or
  // why the client could not be set up (a CA file the library refuses).
  std::string Start();
  // Waits at most `seconds` for the broker's answer to the first connect.
  BrokerStart WaitForBroker(double seconds);

  // Hands one record's payload over; returns at once whatever the broker does.
  void Publish(std::string payload);

  // Publishes payload retained under topic, at QoS 1, as soon as the broker
  // is connected (before the records waiting): an event that lasts, for the
  // consumers that subscribe while it does. An empty payload clears the
  // retained message. Of the events for one topic that wait, only the
  // newest goes.
  void PublishRetained(std::string topic, std::string payload);

  // Lines to tell since the last call: the link to the broker lost, back,
  // records dropped. Cheap to call for every record.
  std::vector<std::string> TakeNews();

  // True once the broker refused a record in a way every later one would
  // be refused too (not authorised, a topic it does not take). Cheap to call
  // for every record.
  [[nodiscard]] bool RecordsRefused() const { return recordsRefused_.load(); }

  // Delivers what is still queued, waiting at most `seconds`, sends the
  // "offline" status and disconnects.
  PublishingEnd Finish(double seconds);

  [[nodiscard]] const BrokerSettings& settings() const { return settings_; }

 private:
  enum class Sent : std::uint8_t { Record, Status, Event };

  static void OnConnect(mosquitto* mosq, void* self, int rc, int flags,
                        const mosquitto_property* props);
  static void OnDisconnect(mosquitto* mosq, void* self, int rc, const mosquitto_property* props);
  static void OnPublish(mosquitto* mosq, void* self, int mid, int reason,
                        const mosquitto_property* props);
  static void OnLog(mosquitto* mosq, void* self, int level, const char* text);
  static void OnMessage(mosquitto* mosq, void* self, const struct mosquitto_message* message,
                        const mosquitto_property* props);

  // The client's options and callbacks; empty, or why they were not taken.
  std::string Configure();
  // With a shape: the records the library still holds come back to the
  // queue and the library is set up anew, before a new connection; false
  // when the publisher is finishing and it was left alone. Mutex held.
  bool TakeBack(std::unique_lock<std::mutex>& lock);

  void Network();
  int Attempt(bool first);
  void Feed();
  bool SendStatus(std::unique_lock<std::mutex>& lock, bool online);
  // Hands one payload to the library, the mutex released meanwhile; the
  // library's result.
  int HandOver(std::unique_lock<std::mutex>& lock, Sent what, const std::string& topic,
               const std::string& payload);
  // The same for a message of the shape; a record's queued form is kept
  // until the broker has it.
  int HandOver(std::unique_lock<std::mutex>& lock, Sent what, const ShapedMessage& message,
               QueuedRecord* record = nullptr);
  // These with the mutex held.
  void Settle(Sent what, int reason);
  void Tell(std::string line);
  void TellDrops();
  [[nodiscard]] std::uint64_t Dropped() const;
  [[nodiscard]] std::uint64_t InFlight() const;
  [[nodiscard]] std::uint64_t RecordsInFlight() const;
  [[nodiscard]] bool Delivered() const;
  [[nodiscard]] std::string StatusNow(bool online) const;

  BrokerSettings settings_;
  SensorStatus sensor_;
  PublisherShape* shape_ = nullptr;
  std::string recordTopic_;
  std::string statusTopic_;
  std::string clientId_;
  mosquitto* mosq_ = nullptr;
  std::thread network_;
  std::thread feeder_;

  std::mutex mutex_;
  std::condition_variable changed_;
  RecordQueue queue_;
  std::vector<std::pair<std::string, std::string>> events_;  // topic and payload, oldest first
  // Handed to the library and not yet confirmed (QoS 1) or written (QoS 0),
  // by message id; the library's answers that came before their id was noted.
  std::unordered_map<int, Sent> inFlight_;
  std::unordered_map<int, int> earlyAnswers_;
  // With a shape: the records handed over and not yet confirmed, in order,
  // with their message ids; and the connections made so far.
  std::deque<std::pair<int, QueuedRecord>> unconfirmed_;
  std::uint64_t connection_ = 0;
  int handing_ = 0;  // payloads being handed over just now
  bool connected_ = false;
  bool everConnected_ = false;
  bool resending_ = false;  // the library sends again what was in flight; new ones wait
  bool statusWanted_ = false;
  bool stopping_ = false;
  bool finished_ = false;
  bool networkStop_ = false;
  bool attemptFailed_ = false;       // the last attempt failed for a reason known (name, TLS)
  int refusal_ = 0;                  // the broker's refusal (CONNACK code), 0: none
  std::string noAnswer_;             // why the broker cannot be reached, as far as known
  std::uint64_t unsent_ = 0;         // payloads the library would not take
  int unsentError_ = 0;              // the library's last reason for it
  std::uint64_t statusDropped_ = 0;  // the drops the last status told
  std::uint64_t statusRefused_ = 0;  // the refusals the last status told
  std::chrono::steady_clock::time_point lastStatus_{};
  std::chrono::system_clock::time_point connectedAt_{};  // when this connection began
  std::uint64_t fullTold_ = 0;
  std::uint64_t unsentTold_ = 0;
  std::uint64_t refused_ = 0;                       // records the broker refused
  std::vector<std::pair<Sent, int>> refusalsTold_;  // each kind of refusal, told once
  std::atomic<bool> recordsRefused_ = false;
  int takeOvers_ = 0;  // connections another client of this id took over, in a row
  std::chrono::steady_clock::time_point connectedSince_{};
  PublishingEnd end_;
  std::vector<std::string> news_;
  std::atomic<bool> newsWaiting_ = false;
};

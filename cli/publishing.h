#pragma once
// run --mqtt: the records published to a plant's MQTT broker beside (or
// instead of) standard output. The broker is reached after the sensor is
// identified (its serial number names the topics); a broker that refuses the
// login, or does not answer within a few seconds, ends the run before the
// first record with its own status. Later the broker may come and go: the
// records wait in the publisher's queue, and what it has to tell (the link
// lost and back, records dropped, a publish refused) goes to standard error.
// A broker that refuses the records for good ends the run; records refused
// or not delivered at the end give the run a status of their own.

#include <memory>

#include "cli/exit_status.h"
#include "cli/options.h"
#include "publish/mqtt_publisher.h"
#include "sensor/identify.h"

// How long the first connect may take.
inline constexpr double kBrokerStartSeconds = 5.0;
// How long the records still queued at the end may take to reach the broker.
inline constexpr double kBrokerDrainSeconds = 5.0;

// Reads the password file, connects, waits for the broker's answer.
// Failures: FileError (the password or CA file, an empty password),
// BrokerRefused, BrokerUnreachable. shape: the messages' shape (Sparkplug B),
// none: JSON.
Outcome StartPublishing(const Options& options, const Identity& identity,
                        std::unique_ptr<MqttPublisher>& publisher, PublisherShape* shape = nullptr);
// Writes what the publisher has to tell, a line each on standard error.
void TellPublisherNews(MqttPublisher& publisher);
// PublishRefused once the broker refuses every record, else Done: the run
// goes on while a record can still be published.
Outcome PublishingTrouble(const MqttPublisher& publisher);
// Delivers what is queued (kBrokerDrainSeconds at most), says goodbye, tells
// the rest. The run's outcome as it ended, or, when it ended well, what
// publishing left undone: PublishRefused, NotDelivered.
Outcome FinishPublishing(MqttPublisher& publisher, Outcome outcome);

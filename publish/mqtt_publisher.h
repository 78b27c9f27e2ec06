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
// The sensor's status is published retained on connecting (and again when
// records were dropped); the last will, set before connecting, is the same
// status with "online" false, which the broker sends when the program dies
// or its link breaks. A clean Finish sends that status itself.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "publish/broker_settings.h"
#include "publish/record_queue.h"
#include "publish/sensor_status.h"

struct mosquitto;

// How the first attempt to reach the broker ended.
struct BrokerStart {
  enum class Result { Connected, Refused, NoAnswer } result = Result::NoAnswer;
  std::string reason;  // Refused: the broker's ("not authorised"); NoAnswer: what is known
};

class MqttPublisher {
 public:
  MqttPublisher(BrokerSettings settings, SensorStatus sensor);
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

  // Lines to tell since the last call: the link to the broker lost, back,
  // records dropped. Cheap to call for every record.
  std::vector<std::string> TakeNews();

  // Delivers what is still queued, waiting at most `seconds`, sends the
  // "offline" status and disconnects. Returns the records not delivered.
  std::uint64_t Finish(double seconds);

  [[nodiscard]] const BrokerSettings& settings() const { return settings_; }

 private:
  static void OnConnect(mosquitto* mosq, void* self, int rc);
  static void OnDisconnect(mosquitto* mosq, void* self, int rc);
  static void OnPublish(mosquitto* mosq, void* self, int mid);
  static void OnLog(mosquitto* mosq, void* self, int level, const char* text);

  void Network();
  int Attempt(bool first);
  void Feed();
  bool SendStatus(std::unique_lock<std::mutex>& lock, bool online);
  // These four with the mutex held.
  void Tell(std::string line);
  void TellDrops();
  [[nodiscard]] std::uint64_t Dropped() const;
  [[nodiscard]] bool Delivered() const;

  BrokerSettings settings_;
  SensorStatus sensor_;
  std::string recordTopic_;
  std::string statusTopic_;
  mosquitto* mosq_ = nullptr;
  std::thread network_;
  std::thread feeder_;

  std::mutex mutex_;
  std::condition_variable changed_;
  RecordQueue queue_;
  int inFlight_ = 0;  // handed to the library, not yet confirmed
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
  std::uint64_t statusDropped_ = 0;  // the drops the last status told
  std::chrono::steady_clock::time_point lastStatus_{};
  std::uint64_t droppedTold_ = 0;
  std::uint64_t undelivered_ = 0;
  std::vector<std::string> news_;
  std::atomic<bool> newsWaiting_ = false;
};

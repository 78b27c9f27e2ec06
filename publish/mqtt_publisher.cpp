#include "publish/mqtt_publisher.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// Payloads handed to the library and not yet confirmed (QoS 1) or written
// (QoS 0): enough to keep a link busy, few enough to send again after a reconnect.
constexpr int kInFlight = 50;
// A broker that stops answering is noticed after one and a half of these.
constexpr int kKeepAliveSeconds = 10;
// A lost connection or a failed attempt is tried again after 1 s, then 2, 4, 8, 8, ... s.
constexpr unsigned kReconnectFirstSeconds = 1;
constexpr unsigned kReconnectLastSeconds = 8;
// The longest the network thread waits in the library for the socket; a
// payload handed over or a disconnect wakes it at once.
constexpr int kLoopMs = 250;
// Records dropped while connected (a broker slower than the sensor) are
// published with the status at most this often.
constexpr auto kStatusEvery = std::chrono::seconds(1);
// How long the "offline" status may take at a clean end.
constexpr auto kOfflineWait = std::chrono::seconds(2);
// After this many take-overs in a row by a client of the same id, it is told.
constexpr int kTakeOversTold = 3;
// A connection the broker closes this soon after giving it was taken over:
// longer than the longest pause of the other client before it comes back.
constexpr auto kTakenBackSoon = std::chrono::seconds(2 * kReconnectLastSeconds);
// The status always asks for the broker's answer, so a refusal is seen.
constexpr int kStatusQos = 1;

void InitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mosquitto_lib_init(); });
}

// The broker's reason code in words: "not authorized" from "Not authorized".
std::string ReasonText(int code) {
  std::string text = mosquitto_reason_string(code);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

// Codes below 0x80 are successes ("no matching subscribers" among them).
bool IsRefusal(int reason) {
  return reason >= MQTT_RC_UNSPECIFIED;
}

// A refusal every later publish to the same topic would meet too.
bool RefusesEveryRecord(int reason) {
  return reason == MQTT_RC_NOT_AUTHORIZED || reason == MQTT_RC_TOPIC_NAME_INVALID;
}

// What a failed TLS handshake tells in the library's log, "OpenSSL Error[0]:
// error:0A000086:SSL routines::certificate verify failed", in words; empty
// for any other line.
std::string TlsFailureText(int level, const char* line) {
  if (level != MOSQ_LOG_ERR) return {};
  const std::string text = line;
  if (!text.starts_with("OpenSSL Error")) return {};
  std::string reason = text.substr(text.rfind(':') + 1);
  if (reason.find("certificate verify failed") != std::string::npos) {
    return "its certificate was not trusted: " + reason;
  }
  return "the TLS handshake failed: " + reason;
}

std::string ErrnoText(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

MqttPublisher::MqttPublisher(BrokerSettings settings, SensorStatus sensor, PublisherShape* shape)
    : settings_(std::move(settings)),
      sensor_(std::move(sensor)),
      shape_(shape),
      recordTopic_(shape != nullptr ? shape->RecordTopic()
                                    : RecordTopic(settings_.prefix, sensor_.serialNumber)),
      statusTopic_(shape != nullptr ? shape->StatusTopic()
                                    : StatusTopic(settings_.prefix, sensor_.serialNumber)),
      clientId_(settings_.clientId.empty() ? "velmar-vudad-" + std::to_string(sensor_.serialNumber)
                                           : settings_.clientId),
      queue_(settings_.queueRecords) {}

MqttPublisher::~MqttPublisher() {
  Finish(0.0);
  if (mosq_ != nullptr) mosquitto_destroy(mosq_);
}

std::string MqttPublisher::Start() {
  InitLibrary();
  mosq_ = mosquitto_new(clientId_.c_str(), true, this);
  if (mosq_ == nullptr) return "the MQTT client could not be made: " + ErrnoText(errno);
  if (std::string problem = Configure(); !problem.empty()) return problem;
  network_ = std::thread(&MqttPublisher::Network, this);
  feeder_ = std::thread(&MqttPublisher::Feed, this);
  return {};
}

std::string MqttPublisher::Configure() {
  // MQTT 5: the broker says why it refuses a publish or ends a connection.
  mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
  mosquitto_connect_v5_callback_set(mosq_, OnConnect);
  mosquitto_disconnect_v5_callback_set(mosq_, OnDisconnect);
  mosquitto_publish_v5_callback_set(mosq_, OnPublish);
  mosquitto_log_callback_set(mosq_, OnLog);
  if (shape_ != nullptr) mosquitto_message_v5_callback_set(mosq_, OnMessage);
  mosquitto_max_inflight_messages_set(mosq_, kInFlight + 1);
  // The network thread is ours: the library writes only there.
  mosquitto_threaded_set(mosq_, true);
  if (!settings_.username.empty()) {
    mosquitto_username_pw_set(mosq_, settings_.username.c_str(),
                              settings_.password.empty() ? nullptr : settings_.password.c_str());
  }
  if (!settings_.tlsCaFile.empty()) {
    // The broker's certificate is checked against the CA and its name
    // against the host name given.
    const int rc =
        mosquitto_tls_set(mosq_, settings_.tlsCaFile.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
      return "the CA file \"" + settings_.tlsCaFile + "\" was not taken: " + mosquitto_strerror(rc);
    }
  }
  return {};
}

BrokerStart MqttPublisher::WaitForBroker(double seconds) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                    [this] { return connected_ || refusal_ != 0 || attemptFailed_; });
  if (connected_) return {BrokerStart::Result::Connected, {}};
  if (refusal_ != 0) return {BrokerStart::Result::Refused, ReasonText(refusal_)};
  return {BrokerStart::Result::NoAnswer, noAnswer_};
}

void MqttPublisher::Publish(std::string payload) {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return;
    // A shape tells records sent on a later connection than they arrived
    // during (or that arrived while there was none) from the others.
    queue_.Push(std::move(payload), shape_ != nullptr && connected_ ? connection_ : 0);
  }
  changed_.notify_all();
}

void MqttPublisher::PublishRetained(std::string topic, std::string payload) {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return;
    std::erase_if(events_, [&topic](const auto& event) { return event.first == topic; });
    events_.emplace_back(std::move(topic), std::move(payload));
  }
  changed_.notify_all();
}

std::vector<std::string> MqttPublisher::TakeNews() {
  if (!newsWaiting_.load(std::memory_order_relaxed)) return {};
  const std::lock_guard lock(mutex_);
  newsWaiting_ = false;
  return std::exchange(news_, {});
}

void MqttPublisher::Tell(std::string line) {
  news_.push_back(std::move(line));
  newsWaiting_ = true;
}

std::uint64_t MqttPublisher::Dropped() const {
  return queue_.dropped() + unsent_;
}

void MqttPublisher::TellDrops() {
  const std::uint64_t full = queue_.dropped();
  if (full != fullTold_) {
    Tell(std::to_string(full - fullTold_) + " records dropped for " + BrokerName(settings_) +
         ": the queue of " + std::to_string(queue_.capacity()) + " was full (" +
         std::to_string(full) + " in all)");
    fullTold_ = full;
  }
  if (unsent_ != unsentTold_) {
    Tell(std::to_string(unsent_ - unsentTold_) + " records dropped for " + BrokerName(settings_) +
         ": the client library would not send them (" + mosquitto_strerror(unsentError_) + ")");
    unsentTold_ = unsent_;
  }
}

std::uint64_t MqttPublisher::InFlight() const {
  return inFlight_.size() + static_cast<std::uint64_t>(handing_);
}

std::uint64_t MqttPublisher::RecordsInFlight() const {
  return static_cast<std::uint64_t>(std::ranges::count_if(
      inFlight_, [](const auto& entry) { return entry.second == Sent::Record; }));
}

bool MqttPublisher::Delivered() const {
  return queue_.empty() && events_.empty() && InFlight() == 0 && !statusWanted_;
}

std::string MqttPublisher::StatusNow(bool online) const {
  StatusReport report;
  report.online = online;
  report.dropped = Dropped();
  report.refused = refused_;
  report.connectedAt = connectedAt_;
  report.sent = std::chrono::system_clock::now();
  return StatusPayload(sensor_, report);
}

// The library's own loop thread ends for good on some failures (a failed TLS
// handshake among them); this one goes on trying until Finish.
void MqttPublisher::Network() {
  int rc = Attempt(true);
  unsigned pause = kReconnectFirstSeconds;
  std::unique_lock lock(mutex_);
  while (!networkStop_) {
    if (rc == MOSQ_ERR_SUCCESS) {
      lock.unlock();
      rc = mosquitto_loop(mosq_, kLoopMs, 1);
      lock.lock();
      // Another client of this id takes the connection over again and again:
      // the pauses keep growing, so the two do not trade it every second,
      // until a connection lasts.
      if (connected_ && (takeOvers_ == 0 || Clock::now() - connectedSince_ >= kTakenBackSoon)) {
        pause = kReconnectFirstSeconds;
      }
      continue;
    }
    // Not connected, or the attempt failed: again after the pause (a
    // refused login too, as the broker's users may change meanwhile).
    changed_.wait_for(lock, std::chrono::seconds(pause), [this] { return networkStop_; });
    if (networkStop_) break;
    pause = std::min(pause * 2, kReconnectLastSeconds);
    const bool anew = shape_ != nullptr && TakeBack(lock);
    lock.unlock();
    rc = Attempt(anew);
    lock.lock();
  }
}

// Starts connecting: the name look-up and the TCP connect happen here, never
// on the thread that publishes; the TLS handshake and the broker's answer
// come in the library's loop.
int MqttPublisher::Attempt(bool first) {
  std::string will;
  ShapedMessage shaped;
  {
    const std::lock_guard lock(mutex_);
    attemptFailed_ = false;
    if (shape_ != nullptr) shaped = shape_->Will();
    // The will has no time of its own: the broker sends it whenever the link
    // is found broken. What it shares with this connection's statuses is when
    // the connection began.
    connectedAt_ = std::chrono::system_clock::now();
    StatusReport report;
    report.dropped = Dropped();
    report.refused = refused_;
    report.connectedAt = connectedAt_;
    will = StatusPayload(sensor_, report);
  }
  if (shape_ != nullptr) {
    mosquitto_will_set(mosq_, shaped.topic.c_str(), static_cast<int>(shaped.payload.size()),
                       shaped.payload.data(), shaped.qos, shaped.retain);
  } else {
    mosquitto_will_set(mosq_, statusTopic_.c_str(), static_cast<int>(will.size()), will.data(),
                       kStatusQos, true);
  }
  errno = 0;
  const int rc = first ? mosquitto_connect_async(mosq_, settings_.host.c_str(), settings_.port,
                                                 kKeepAliveSeconds)
                       : mosquitto_reconnect_async(mosq_);
  const int error = errno;
  if (rc != MOSQ_ERR_SUCCESS) {
    {
      const std::lock_guard lock(mutex_);
      // The broker is away: nobody is taking the connection from us.
      takeOvers_ = 0;
      if (rc == MOSQ_ERR_EAI) {
        noAnswer_ = "name not resolved";
        attemptFailed_ = true;
      } else if (rc == MOSQ_ERR_ERRNO) {
        noAnswer_ = ErrnoText(error);
      }
    }
    changed_.notify_all();
  }
  return rc;
}

bool MqttPublisher::TakeBack(std::unique_lock<std::mutex>& lock) {
  // Nobody hands the library anything while it is set up again, and once
  // Finish has begun to disconnect it is left as it is.
  changed_.wait(lock, [this] { return handing_ == 0 || finished_; });
  if (finished_) return false;
  for (auto sent = unconfirmed_.rbegin(); sent != unconfirmed_.rend(); ++sent) {
    queue_.Requeue(std::move(sent->second.payload), sent->second.tag);
  }
  unconfirmed_.clear();
  inFlight_.clear();
  earlyAnswers_.clear();
  resending_ = false;
  mosquitto_reinitialise(mosq_, clientId_.c_str(), true, this);
  // What it took at the start it takes again.
  Configure();
  return true;
}

void MqttPublisher::Feed() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // The retained status follows its counters, at most once every kStatusEvery.
    if (shape_ == nullptr && connected_ &&
        (Dropped() != statusDropped_ || refused_ != statusRefused_) &&
        Clock::now() - lastStatus_ >= kStatusEvery) {
      statusWanted_ = true;
    }
    if (connected_ && statusWanted_) {
      statusWanted_ = false;
      SendStatus(lock, true);
      continue;
    }
    if (connected_ && !events_.empty()) {
      // At QoS 1 the library keeps one it could not send yet for the reconnect.
      auto [topic, payload] = std::move(events_.front());
      events_.erase(events_.begin());
      HandOver(lock, Sent::Event, topic, payload);
      continue;
    }
    if (connected_ && !resending_ && InFlight() < static_cast<std::uint64_t>(kInFlight) &&
        !queue_.empty() && shape_ != nullptr) {
      QueuedRecord record = *queue_.Take();
      const ShapedMessage message = shape_->Record(record.payload, record.tag != connection_);
      const int sent = HandOver(lock, Sent::Record, message, &record);
      if (sent == MOSQ_ERR_NO_CONN && settings_.qos == 0) {
        queue_.Requeue(std::move(record.payload), record.tag);
      } else if (sent != MOSQ_ERR_SUCCESS && sent != MOSQ_ERR_NO_CONN) {
        ++unsent_;
        unsentError_ = sent;
      }
      continue;
    }
    if (connected_ && !resending_ && InFlight() < static_cast<std::uint64_t>(kInFlight) &&
        !queue_.empty()) {
      std::string payload = *queue_.Pop();
      const int sent = HandOver(lock, Sent::Record, recordTopic_, payload);
      // At QoS 1 the library keeps a payload it could not send yet and sends
      // it after the reconnect; at QoS 0 it is ours to keep.
      if (sent == MOSQ_ERR_NO_CONN && settings_.qos == 0) {
        queue_.Requeue(std::move(payload));
      } else if (sent != MOSQ_ERR_SUCCESS && sent != MOSQ_ERR_NO_CONN) {
        ++unsent_;
        unsentError_ = sent;
      }
      continue;
    }
    changed_.wait(lock);
  }
}

int MqttPublisher::HandOver(std::unique_lock<std::mutex>& lock, Sent what, const std::string& topic,
                            const std::string& payload) {
  // The status and events are retained and always confirmed.
  const bool status = what != Sent::Record;
  ++handing_;
  lock.unlock();
  int mid = 0;
  const int sent = mosquitto_publish(mosq_, &mid, topic.c_str(), static_cast<int>(payload.size()),
                                     payload.data(), status ? kStatusQos : settings_.qos, status);
  lock.lock();
  --handing_;
  const bool kept =
      sent == MOSQ_ERR_SUCCESS || (sent == MOSQ_ERR_NO_CONN && (status || settings_.qos > 0));
  if (!kept) return sent;
  // The library may have had the broker's answer before the id was noted here.
  if (const auto early = earlyAnswers_.find(mid); early != earlyAnswers_.end()) {
    const int reason = early->second;
    earlyAnswers_.erase(early);
    Settle(what, reason);
  } else {
    inFlight_[mid] = what;
  }
  // With nothing on its way here, an answer not claimed belongs to no payload.
  if (handing_ == 0) earlyAnswers_.clear();
  return sent;
}

int MqttPublisher::HandOver(std::unique_lock<std::mutex>& lock, Sent what,
                            const ShapedMessage& message, QueuedRecord* record) {
  ++handing_;
  lock.unlock();
  int mid = 0;
  const int sent = mosquitto_publish(mosq_, &mid, message.topic.c_str(),
                                     static_cast<int>(message.payload.size()),
                                     message.payload.data(), message.qos, message.retain);
  lock.lock();
  --handing_;
  if (handing_ == 0) changed_.notify_all();
  const bool kept = sent == MOSQ_ERR_SUCCESS || (sent == MOSQ_ERR_NO_CONN && message.qos > 0);
  if (!kept) return sent;
  if (const auto early = earlyAnswers_.find(mid); early != earlyAnswers_.end()) {
    const int reason = early->second;
    earlyAnswers_.erase(early);
    Settle(what, reason);
  } else {
    inFlight_[mid] = what;
    if (record != nullptr) unconfirmed_.emplace_back(mid, std::move(*record));
  }
  if (handing_ == 0) earlyAnswers_.clear();
  return sent;
}

bool MqttPublisher::SendStatus(std::unique_lock<std::mutex>& lock, bool online) {
  if (shape_ != nullptr) {
    // The messages of the shape go one after the other, in order.
    bool all = true;
    for (const ShapedMessage& message : online ? shape_->Births() : shape_->Goodbye()) {
      const int sent = HandOver(lock, Sent::Status, message);
      all = all && (sent == MOSQ_ERR_SUCCESS || sent == MOSQ_ERR_NO_CONN);
    }
    lastStatus_ = Clock::now();
    return all;
  }
  const std::string payload = StatusNow(online);
  statusDropped_ = Dropped();
  statusRefused_ = refused_;
  lastStatus_ = Clock::now();
  const int sent = HandOver(lock, Sent::Status, statusTopic_, payload);
  return sent == MOSQ_ERR_SUCCESS || sent == MOSQ_ERR_NO_CONN;
}

void MqttPublisher::Settle(Sent what, int reason) {
  if (inFlight_.empty() && handing_ == 0) resending_ = false;
  if (!IsRefusal(reason)) return;
  const bool record = what == Sent::Record;
  if (record) {
    ++refused_;
    if (RefusesEveryRecord(reason)) recordsRefused_ = true;
  }
  const std::pair<Sent, int> kind{what, reason};
  if (std::ranges::find(refusalsTold_, kind) != refusalsTold_.end()) return;
  refusalsTold_.push_back(kind);
  const char* kindText = record                 ? "records on "
                         : what == Sent::Status ? "status on "
                                                : "events under ";
  const std::string topicText = record ? recordTopic_
                                : what == Sent::Status
                                    ? statusTopic_
                                    : settings_.prefix + "/" + std::to_string(sensor_.serialNumber);
  Tell(BrokerName(settings_) + " refused the " + kindText + topicText + ": " + ReasonText(reason) +
       "; check the broker's access rules for this client and the topic prefix");
}

PublishingEnd MqttPublisher::Finish(double seconds) {
  std::unique_lock lock(mutex_);
  if (finished_) return end_;
  changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] {
    return Delivered() || refusal_ != 0 || attemptFailed_ || recordsRefused_;
  });
  stopping_ = true;
  lock.unlock();
  changed_.notify_all();
  if (feeder_.joinable()) feeder_.join();
  lock.lock();
  end_.undelivered = queue_.size() + (settings_.qos > 0 ? RecordsInFlight() : 0);
  const bool connected = connected_;
  if (connected && SendStatus(lock, false)) {
    changed_.wait_for(lock, kOfflineWait, [this] { return InFlight() == 0 || !connected_; });
  }
  finished_ = true;
  lock.unlock();
  // The network thread sends the disconnect, then ends.
  if (mosq_ != nullptr) mosquitto_disconnect(mosq_);
  lock.lock();
  if (connected) changed_.wait_for(lock, kOfflineWait, [this] { return !connected_; });
  networkStop_ = true;
  lock.unlock();
  changed_.notify_all();
  if (network_.joinable()) network_.join();
  lock.lock();
  TellDrops();
  end_.refused = !refusalsTold_.empty();
  return end_;
}

void MqttPublisher::OnConnect(mosquitto* mosq, void* self, int rc, int /*flags*/,
                              const mosquitto_property* /*props*/) {
  auto& p = *static_cast<MqttPublisher*>(self);
  // The commands are subscribed to before the first message of the shape goes.
  if (rc == 0 && p.shape_ != nullptr) {
    for (const std::string& topic : p.shape_->Subscriptions()) {
      mosquitto_subscribe(mosq, nullptr, topic.c_str(), 1);
    }
  }
  {
    const std::lock_guard lock(p.mutex_);
    if (rc == 0) {
      const bool again = p.everConnected_;
      p.connected_ = true;
      p.connectedSince_ = Clock::now();
      p.everConnected_ = true;
      ++p.connection_;
      p.refusal_ = 0;
      p.statusWanted_ = true;
      // QoS 0 records the link took down with it are gone; QoS 1 ones and the
      // status the library sends again, and new ones wait until they are confirmed.
      if (p.settings_.qos == 0) {
        std::erase_if(p.inFlight_, [](const auto& entry) { return entry.second == Sent::Record; });
      }
      p.resending_ = !p.inFlight_.empty();
      if (again && p.takeOvers_ < kTakeOversTold) {
        p.Tell(BrokerName(p.settings_) + " reached again");
      }
      if (again) p.TellDrops();
    } else {
      p.takeOvers_ = 0;
      if (p.refusal_ != rc) {
        p.Tell(BrokerName(p.settings_) + " refused the connection: " + ReasonText(rc));
      }
      p.refusal_ = rc;
    }
  }
  p.changed_.notify_all();
}

void MqttPublisher::OnDisconnect(mosquitto* /*mosq*/, void* self, int rc,
                                 const mosquitto_property* /*props*/) {
  auto& p = *static_cast<MqttPublisher*>(self);
  {
    const std::lock_guard lock(p.mutex_);
    // A broker that tells it says "session taken over"; one that does not
    // (mosquitto 2.0) just closes the connection, soon after giving it.
    const bool takenOver =
        rc == MQTT_RC_SESSION_TAKEN_OVER ||
        (rc == MOSQ_ERR_CONN_LOST && Clock::now() - p.connectedSince_ < kTakenBackSoon);
    if (!p.connected_) {
      // An attempt that came to nothing: the broker is away, not taken.
      p.takeOvers_ = 0;
    } else if (!p.stopping_) {
      if (takenOver) {
        ++p.takeOvers_;
      } else {
        p.takeOvers_ = 0;
      }
      if (p.takeOvers_ == kTakeOversTold) {
        p.Tell("another client uses the client id \"" + p.clientId_ + "\" at " +
               BrokerName(p.settings_) + ": the broker took the connection back " +
               std::to_string(kTakeOversTold) +
               " times soon after giving it; trying again after ever longer pauses, at most " +
               std::to_string(kReconnectLastSeconds) +
               " s; give each publisher a client id of its own");
      } else if (p.takeOvers_ < kTakeOversTold) {
        p.Tell("lost the connection to " + BrokerName(p.settings_) +
               "; records are held until it comes back (at most " +
               std::to_string(p.queue_.capacity()) + ")");
      }
    }
    p.connected_ = false;
  }
  p.changed_.notify_all();
}

void MqttPublisher::OnLog(mosquitto* /*mosq*/, void* self, int level, const char* text) {
  std::string failure = TlsFailureText(level, text);
  if (failure.empty()) return;
  auto& p = *static_cast<MqttPublisher*>(self);
  {
    const std::lock_guard lock(p.mutex_);
    // The first such line of an attempt says the most.
    if (p.attemptFailed_) return;
    p.noAnswer_ = std::move(failure);
    p.attemptFailed_ = true;
  }
  p.changed_.notify_all();
}

void MqttPublisher::OnPublish(mosquitto* /*mosq*/, void* self, int mid, int reason,
                              const mosquitto_property* /*props*/) {
  auto& p = *static_cast<MqttPublisher*>(self);
  {
    const std::lock_guard lock(p.mutex_);
    if (const auto sent = p.inFlight_.find(mid); sent != p.inFlight_.end()) {
      const Sent what = sent->second;
      p.inFlight_.erase(sent);
      if (what == Sent::Record && !p.unconfirmed_.empty()) {
        // Answers come in the order of hand-over, almost always the oldest.
        const auto record = std::ranges::find_if(
            p.unconfirmed_, [mid](const auto& entry) { return entry.first == mid; });
        if (record != p.unconfirmed_.end()) p.unconfirmed_.erase(record);
      }
      p.Settle(what, reason);
    } else {
      p.earlyAnswers_[mid] = reason;
    }
  }
  p.changed_.notify_all();
}

void MqttPublisher::OnMessage(mosquitto* /*mosq*/, void* self, const mosquitto_message* message,
                              const mosquitto_property* /*props*/) {
  auto& p = *static_cast<MqttPublisher*>(self);
  const std::string payload = message->payloadlen > 0
                                  ? std::string(static_cast<const char*>(message->payload),
                                                static_cast<std::size_t>(message->payloadlen))
                                  : std::string();
  if (!p.shape_->Command(message->topic, payload)) return;
  {
    const std::lock_guard lock(p.mutex_);
    p.statusWanted_ = true;
  }
  p.changed_.notify_all();
}

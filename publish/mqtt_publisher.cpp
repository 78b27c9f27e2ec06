#include "publish/mqtt_publisher.h"

#include <mosquitto.h>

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

void InitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mosquitto_lib_init(); });
}

// "not authorised" from "Connection Refused: not authorised.".
std::string RefusalText(int code) {
  std::string text = mosquitto_connack_string(code);
  if (const auto colon = text.find(": "); colon != std::string::npos) text.erase(0, colon + 2);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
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

MqttPublisher::MqttPublisher(BrokerSettings settings, SensorStatus sensor)
    : settings_(std::move(settings)),
      sensor_(std::move(sensor)),
      recordTopic_(RecordTopic(settings_.prefix, sensor_.serialNumber)),
      statusTopic_(StatusTopic(settings_.prefix, sensor_.serialNumber)),
      queue_(settings_.queueRecords) {}

MqttPublisher::~MqttPublisher() {
  Finish(0.0);
  if (mosq_ != nullptr) mosquitto_destroy(mosq_);
}

std::string MqttPublisher::Start() {
  InitLibrary();
  const std::string clientId = settings_.clientId.empty()
                                   ? "velmar-vudad-" + std::to_string(sensor_.serialNumber)
                                   : settings_.clientId;
  mosq_ = mosquitto_new(clientId.c_str(), true, this);
  if (mosq_ == nullptr) return "the MQTT client could not be made: " + ErrnoText(errno);
  mosquitto_connect_callback_set(mosq_, OnConnect);
  mosquitto_disconnect_callback_set(mosq_, OnDisconnect);
  mosquitto_publish_callback_set(mosq_, OnPublish);
  mosquitto_log_callback_set(mosq_, OnLog);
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
  const std::string will = StatusPayload(sensor_, false, 0, std::chrono::system_clock::now());
  mosquitto_will_set(mosq_, statusTopic_.c_str(), static_cast<int>(will.size()), will.data(), 1,
                     true);
  network_ = std::thread(&MqttPublisher::Network, this);
  feeder_ = std::thread(&MqttPublisher::Feed, this);
  return {};
}

BrokerStart MqttPublisher::WaitForBroker(double seconds) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                    [this] { return connected_ || refusal_ != 0 || attemptFailed_; });
  if (connected_) return {BrokerStart::Result::Connected, {}};
  if (refusal_ != 0) return {BrokerStart::Result::Refused, RefusalText(refusal_)};
  return {BrokerStart::Result::NoAnswer, noAnswer_};
}

void MqttPublisher::Publish(std::string payload) {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.Push(std::move(payload));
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
  const std::uint64_t dropped = Dropped();
  if (dropped == droppedTold_) return;
  Tell(std::to_string(dropped - droppedTold_) + " records dropped for " + BrokerName(settings_) +
       ": the queue of " + std::to_string(queue_.capacity()) + " was full (" +
       std::to_string(dropped) + " in all)");
  droppedTold_ = dropped;
}

bool MqttPublisher::Delivered() const {
  return queue_.empty() && inFlight_ == 0 && !statusWanted_;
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
      if (connected_) pause = kReconnectFirstSeconds;
      continue;
    }
    // Not connected, or the attempt failed: again after the pause (a
    // refused login too, as the broker's users may change meanwhile).
    changed_.wait_for(lock, std::chrono::seconds(pause), [this] { return networkStop_; });
    if (networkStop_) break;
    pause = std::min(pause * 2, kReconnectLastSeconds);
    lock.unlock();
    rc = Attempt(false);
    lock.lock();
  }
}

// Starts connecting: the name look-up and the TCP connect happen here, never
// on the thread that publishes; the TLS handshake and the broker's answer
// come in the library's loop.
int MqttPublisher::Attempt(bool first) {
  {
    const std::lock_guard lock(mutex_);
    attemptFailed_ = false;
  }
  errno = 0;
  const int rc = first ? mosquitto_connect_async(mosq_, settings_.host.c_str(), settings_.port,
                                                 kKeepAliveSeconds)
                       : mosquitto_reconnect_async(mosq_);
  const int error = errno;
  if (rc != MOSQ_ERR_SUCCESS) {
    {
      const std::lock_guard lock(mutex_);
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

void MqttPublisher::Feed() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (connected_ && Dropped() != statusDropped_ && Clock::now() - lastStatus_ >= kStatusEvery) {
      statusWanted_ = true;
    }
    if (connected_ && statusWanted_) {
      statusWanted_ = false;
      SendStatus(lock, true);
      continue;
    }
    if (connected_ && !resending_ && inFlight_ < kInFlight && !queue_.empty()) {
      std::string payload = *queue_.Pop();
      ++inFlight_;
      lock.unlock();
      const int sent =
          mosquitto_publish(mosq_, nullptr, recordTopic_.c_str(), static_cast<int>(payload.size()),
                            payload.data(), settings_.qos, false);
      lock.lock();
      // At QoS 1 the library keeps a payload it could not send yet and sends
      // it after the reconnect; at QoS 0 it is ours to keep.
      if (sent != MOSQ_ERR_SUCCESS && !(sent == MOSQ_ERR_NO_CONN && settings_.qos > 0)) {
        if (inFlight_ > 0) --inFlight_;
        if (sent == MOSQ_ERR_NO_CONN) {
          queue_.Requeue(std::move(payload));
        } else {
          ++unsent_;
        }
      }
      continue;
    }
    changed_.wait(lock);
  }
}

bool MqttPublisher::SendStatus(std::unique_lock<std::mutex>& lock, bool online) {
  const std::string payload =
      StatusPayload(sensor_, online, Dropped(), std::chrono::system_clock::now());
  statusDropped_ = Dropped();
  lastStatus_ = Clock::now();
  ++inFlight_;
  lock.unlock();
  const int sent =
      mosquitto_publish(mosq_, nullptr, statusTopic_.c_str(), static_cast<int>(payload.size()),
                        payload.data(), settings_.qos, true);
  lock.lock();
  if (sent != MOSQ_ERR_SUCCESS && !(sent == MOSQ_ERR_NO_CONN && settings_.qos > 0)) {
    if (inFlight_ > 0) --inFlight_;
    return false;
  }
  return true;
}

std::uint64_t MqttPublisher::Finish(double seconds) {
  std::unique_lock lock(mutex_);
  if (finished_) return undelivered_;
  changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                    [this] { return Delivered() || refusal_ != 0 || attemptFailed_; });
  stopping_ = true;
  lock.unlock();
  changed_.notify_all();
  if (feeder_.joinable()) feeder_.join();
  lock.lock();
  undelivered_ = queue_.size() + (settings_.qos > 0 ? static_cast<std::uint64_t>(inFlight_) : 0);
  const bool connected = connected_;
  if (connected && SendStatus(lock, false)) {
    changed_.wait_for(lock, kOfflineWait, [this] { return inFlight_ == 0 || !connected_; });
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
  if (undelivered_ > 0 && everConnected_) {
    Tell(std::to_string(undelivered_) + " records not delivered to " + BrokerName(settings_) +
         " at the end");
  }
  return undelivered_;
}

void MqttPublisher::OnConnect(mosquitto* /*mosq*/, void* self, int rc) {
  auto& p = *static_cast<MqttPublisher*>(self);
  {
    const std::lock_guard lock(p.mutex_);
    if (rc == 0) {
      const bool again = p.everConnected_;
      p.connected_ = true;
      p.everConnected_ = true;
      p.refusal_ = 0;
      p.statusWanted_ = true;
      // QoS 0 payloads the link took down with it are gone; QoS 1 ones the
      // library sends again, and new ones wait until they are confirmed.
      if (p.settings_.qos == 0) p.inFlight_ = 0;
      p.resending_ = p.inFlight_ > 0;
      if (again) {
        p.Tell(BrokerName(p.settings_) + " reached again");
        p.TellDrops();
      }
    } else {
      if (p.refusal_ != rc) {
        p.Tell(BrokerName(p.settings_) + " refused the connection: " + RefusalText(rc));
      }
      p.refusal_ = rc;
    }
  }
  p.changed_.notify_all();
}

void MqttPublisher::OnDisconnect(mosquitto* /*mosq*/, void* self, int /*rc*/) {
  auto& p = *static_cast<MqttPublisher*>(self);
  {
    const std::lock_guard lock(p.mutex_);
    if (p.connected_ && !p.stopping_) {
      p.Tell("lost the connection to " + BrokerName(p.settings_) +
             "; records are held until it comes back (at most " +
             std::to_string(p.queue_.capacity()) + ")");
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

void MqttPublisher::OnPublish(mosquitto* /*mosq*/, void* self, int /*mid*/) {
  auto& p = *static_cast<MqttPublisher*>(self);
  {
    const std::lock_guard lock(p.mutex_);
    if (p.inFlight_ > 0) --p.inFlight_;
    if (p.inFlight_ == 0) p.resending_ = false;
  }
  p.changed_.notify_all();
}

/*
 * Collects what a broker delivers to one topic filter and lets a test thread wait for it. The
 * constructor starts a thread that drives the mosquitto client, and the callbacks run on that
 * thread. A connection accepted leads to the subscription, and each message is then appended under
 * the mutex, which also guards the connection count and the subscribed flag. The waiting methods
 * sleep on the condition variable and test their condition again at each notification.
 */
#include "publish/subscriber.h"

#include <mosquitto.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

namespace {

std::string ClientId() {
  // Distinct within the process and between processes: a broker drops a client when another
  // connects under the same id.
  static std::atomic<int> next = 0;
  return "velmar-test-" + std::to_string(::getpid()) + "-" + std::to_string(next++);
}

}  // namespace

Subscriber::Subscriber(int port, std::string filter, const std::string& caFile, int qos)
    : filter_(std::move(filter)), qos_(qos) {
  mosquitto_lib_init();
  // The second argument is the clean session flag: at QoS 1 it is false, so a reconnect under the
  // same id resumes the session.
  mosq_ = mosquitto_new(ClientId().c_str(), qos == 0, this);
  if (mosq_ == nullptr) return;
  mosquitto_connect_callback_set(mosq_, OnConnect);
  mosquitto_subscribe_callback_set(mosq_, OnSubscribe);
  mosquitto_message_callback_set(mosq_, OnMessage);
  mosquitto_threaded_set(mosq_, true);
  if (!caFile.empty()) mosquitto_tls_set(mosq_, caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
  mosquitto_connect_async(mosq_, "127.0.0.1", port, 30);
  loop_ = std::thread(&Subscriber::Loop, this);
}

Subscriber::~Subscriber() {
  if (mosq_ == nullptr) return;
  stop_ = true;
  // Joined before the client is destroyed, since the loop still uses it.
  loop_.join();
  mosquitto_destroy(mosq_);
}

// The library's own loop thread would end for good on a TLS error, which a
// broker stopped in the middle of a message gives.
void Subscriber::Loop() {
  constexpr int kLoopMs = 100;
  constexpr auto kPause = std::chrono::milliseconds(200);
  while (!stop_) {
    if (mosquitto_loop(mosq_, kLoopMs, 1) == MOSQ_ERR_SUCCESS) continue;
    std::this_thread::sleep_for(kPause);
    // Asked again because the destructor may have set the flag during the pause.
    if (!stop_) mosquitto_reconnect_async(mosq_);
  }
}

void Subscriber::OnConnect(mosquitto* mosq, void* self, int rc) {
  auto& s = *static_cast<Subscriber*>(self);
  if (rc != 0) return;
  {
    const std::lock_guard lock(s.mutex_);
    ++s.connections_;
  }
  // Repeated on each connection, since a clean session loses its subscription.
  mosquitto_subscribe(mosq, nullptr, s.filter_.c_str(), s.qos_);
}

void Subscriber::OnSubscribe(mosquitto* /*mosq*/, void* self, int /*mid*/, int /*count*/,
                             const int* /*granted*/) {
  auto& s = *static_cast<Subscriber*>(self);
  {
    const std::lock_guard lock(s.mutex_);
    s.subscribed_ = true;
  }
  s.changed_.notify_all();
}

void Subscriber::OnMessage(mosquitto* /*mosq*/, void* self, const mosquitto_message* message) {
  auto& s = *static_cast<Subscriber*>(self);
  Received r;
  r.at = std::chrono::system_clock::now();
  r.topic = message->topic;
  // Copied by length, as payloads are binary and the library frees the message after the callback.
  r.payload.assign(static_cast<const char*>(message->payload),
                   static_cast<std::size_t>(message->payloadlen));
  r.retained = message->retain;
  {
    const std::lock_guard lock(s.mutex_);
    r.connection = s.connections_;
    s.messages_.push_back(std::move(r));
  }
  s.changed_.notify_all();
}

bool Subscriber::WaitForSubscription(int timeoutMs) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return subscribed_; });
}

bool Subscriber::WaitFor(const std::function<bool(const std::vector<Received>&)>& done,
                         int timeoutMs) {
  std::unique_lock lock(mutex_);
  // done runs with the mutex held, so it must not call messages(), which would lock it again.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return done(messages_); });
}

bool Subscriber::WaitForCount(std::size_t count, int timeoutMs) {
  return WaitFor([count](const std::vector<Received>& m) { return m.size() >= count; }, timeoutMs);
}

std::vector<Received> Subscriber::messages() {
  const std::lock_guard lock(mutex_);
  return messages_;
}

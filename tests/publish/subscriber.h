#pragma once
// A subscriber to the test's broker, over libmosquitto as any consumer of a
// plant's broker would be: QoS 1, and a session the broker keeps while it
// is away (so a broker stopped and started again still has what it owes
// it). It connects again by itself, whatever ended the connection, and
// collects every message in order.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct mosquitto;

struct Received {
  std::string topic;
  std::string payload;
  bool retained = false;
  std::chrono::system_clock::time_point at;  // when it was delivered here
  int connection = 0;                        // the connection it came on: 1, 2, ...
};

class Subscriber {
 public:
  // filter: a topic filter such as "velmar/+/record"; caFile not empty:
  // over TLS, the broker's certificate checked against that CA. qos 0: a
  // subscriber whose session the broker forgets with each connection and
  // that gets only what is published while it is connected.
  Subscriber(int port, std::string filter, const std::string& caFile = {}, int qos = 1);
  ~Subscriber();
  Subscriber(const Subscriber&) = delete;
  Subscriber& operator=(const Subscriber&) = delete;

  // True once the broker confirmed the subscription (within timeoutMs).
  bool WaitForSubscription(int timeoutMs = 10000);
  // True once what arrived satisfies done (checked at each arrival).
  bool WaitFor(const std::function<bool(const std::vector<Received>&)>& done,
               int timeoutMs = 30000);
  bool WaitForCount(std::size_t count, int timeoutMs = 30000);
  std::vector<Received> messages();

 private:
  static void OnConnect(mosquitto* mosq, void* self, int rc);
  static void OnSubscribe(mosquitto* mosq, void* self, int mid, int count, const int* granted);
  static void OnMessage(mosquitto* mosq, void* self, const struct mosquitto_message* message);
  void Loop();

  std::string filter_;
  int qos_ = 1;
  mosquitto* mosq_ = nullptr;
  std::atomic<bool> stop_ = false;
  std::thread loop_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool subscribed_ = false;
  int connections_ = 0;
  std::vector<Received> messages_;
};

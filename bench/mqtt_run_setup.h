#pragma once
// What the benchmarks of the command line's publishing stand on: the
// simulator, a broker of their own (mosquitto, started here) with a
// subscriber to each topic filter, and the wait for a run's last word.

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "publish/broker_process.h"
#include "publish/subscriber.h"
#include "support/sim_process.h"

class MqttRunSetup {
 public:
  // Starts the simulator, then the broker, then subscribes to each filter in
  // turn; stops at the first that fails, with why on standard error.
  explicit MqttRunSetup(std::initializer_list<const char*> filters) {
    if (!sim.started()) {
      std::fprintf(stderr, "simulator: %s\n", sim.error().c_str());
      return;
    }
    if (!broker.running()) {
      std::fprintf(stderr, "broker: %s\n", broker.error().c_str());
      return;
    }
    for (const char* filter : filters) {
      subscribers_.push_back(std::make_unique<Subscriber>(broker.port(), filter));
    }
    for (const auto& subscriber : subscribers_) {
      if (!subscriber->WaitForSubscription()) {
        std::fprintf(stderr, "the subscribers were not taken by the broker\n");
        return;
      }
    }
    ready_ = true;
  }

  [[nodiscard]] bool ready() const { return ready_; }
  // The subscriber to the filter given at `index`.
  Subscriber& subscriber(std::size_t index) { return *subscribers_.at(index); }

  SimProcess sim;
  BrokerProcess broker;

 private:
  std::vector<std::unique_ptr<Subscriber>> subscribers_;
  bool ready_ = false;
};

// True once `count` "offline" statuses (a run's last word, after its last
// record) have reached the subscriber, within `timeoutMs`.
inline bool WaitForOffline(Subscriber& status, std::size_t count, int timeoutMs) {
  return status.WaitFor(
      [count](const std::vector<Received>& m) {
        return static_cast<std::size_t>(std::count_if(m.begin(), m.end(), [](const Received& r) {
                 return r.payload.find("\"online\":false") != std::string::npos;
               })) >= count;
      },
      timeoutMs);
}

#pragma once
// What a publisher sends around the records when they go in a shape other
// than the JSON record and status: the messages that open a connection (and
// may be asked for again), the last will of each connection, the goodbye at
// a clean end, and each record as it leaves. A publisher with a shape takes
// back the records still unconfirmed when its connection breaks and sends
// them again on the next one, through the shape, instead of letting the
// client library repeat them as they were: a shape numbers its messages
// within a connection.
//
// The publisher calls it from one thread at a time, holding its own lock,
// except Command, which is called on the network thread for each message of
// the topics Subscriptions names.

#include <cstdint>
#include <string>
#include <vector>

struct ShapedMessage {
  std::string topic;
  std::string payload;
  int qos = 0;
  bool retain = false;
};

class PublisherShape {
 public:
  virtual ~PublisherShape() = default;
  // The last will of the connection about to be made (before each connect).
  virtual ShapedMessage Will() = 0;
  // What goes first on each new connection, and again when Command asks.
  virtual std::vector<ShapedMessage> Births() = 0;
  // A record as it goes now, from the payload it was queued with;
  // historical: it arrived before the connection it goes on.
  virtual ShapedMessage Record(const std::string& queued, bool historical) = 0;
  // What goes at a clean end, before the disconnect.
  virtual std::vector<ShapedMessage> Goodbye() = 0;
  // Topics subscribed to on each connect (QoS 1).
  virtual std::vector<std::string> Subscriptions() = 0;
  // A message on one of them; true when the births are to go again.
  virtual bool Command(const std::string& topic, const std::string& payload) = 0;
  // The topics a refusal of the records, or of the other messages, names.
  [[nodiscard]] virtual std::string RecordTopic() const = 0;
  [[nodiscard]] virtual std::string StatusTopic() const = 0;
};

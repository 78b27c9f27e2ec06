/*
 * Carries a run's publishing from start to end. StartPublishing reads the password, checks the CA
 * file, and creates the publisher and waits for the broker; during the run the news is passed on
 * as notices and a refusal of records becomes an outcome; FinishPublishing drains what is left and
 * settles the final status. Failures come back as an Outcome with its exit status and a message
 * naming the broker or the file.
 */
#include "cli/publishing.h"

#include <cerrno>
#include <fstream>
#include <string>

#include "cli/failure_text.h"
#include "cli/sensor_line.h"

namespace {

// The first line of the file, without its line end. The password goes
// nowhere else: not into a message, not into a log.
Outcome ReadPassword(const std::string& path, std::string& password) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return FileFailure("reading the password file", path, errno);
  // An empty file only sets the fail bit, not bad, and so ends at the check for an empty password
  // below.
  std::getline(in, password);
  if (in.bad()) return FileFailure("reading the password file", path, errno);
  // Binary mode and getline leave the carriage return of a CRLF file: "abc\r\n" is read as "abc\r"
  // and becomes "abc". Other characters, spaces included, stay part of the password.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  // An empty password would log in as no password at all.
  if (password.empty()) {
    return Failure(ExitStatus::FileError, "the password file \"" + path +
                                              "\" has no password on its first line; put the "
                                              "broker password there");
  }
  return Succeeded();
}

Outcome CheckReadable(const char* what, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return FileFailure(what, path, errno);
  return Succeeded();
}

std::string Seconds(double seconds) {
  // The cast drops the fraction, so 2.5 would read "2 s".
  return std::to_string(static_cast<int>(seconds)) + " s";
}

}  // namespace

Outcome StartPublishing(const Options& options, const Identity& identity,
                        std::unique_ptr<MqttPublisher>& publisher, PublisherShape* shape) {
  // Needs options.mqtt to be set. The password goes into this copy, so the options never hold it.
  BrokerSettings settings = *options.mqtt;
  if (!options.passwordFile.empty()) {
    if (Outcome o = ReadPassword(options.passwordFile, settings.password);
        o.status != ExitStatus::Done) {
      return o;
    }
  }
  if (!settings.tlsCaFile.empty()) {
    if (Outcome o = CheckReadable("reading the CA file", settings.tlsCaFile);
        o.status != ExitStatus::Done) {
      return o;
    }
  }
  // Taken now, because the settings are moved into the publisher on the next line and the messages
  // below still need the name.
  const std::string broker = BrokerName(settings);
  // The caller's pointer is set before Start, so it holds a publisher even when a failure is
  // returned from here on.
  publisher = std::make_unique<MqttPublisher>(std::move(settings),
                                              SensorStatusOf(identity, SensorLineName()), shape);
  if (const std::string problem = publisher->Start(); !problem.empty()) {
    return Failure(ExitStatus::BrokerUnreachable,
                   broker + ": " + problem + "; check --tls-ca and the CA file");
  }
  const BrokerStart start = publisher->WaitForBroker(kBrokerStartSeconds);
  switch (start.result) {
    case BrokerStart::Result::Connected:
      return Succeeded();
    case BrokerStart::Result::Refused:
      return Failure(ExitStatus::BrokerRefused,
                     broker + " refused the connection: " + start.reason +
                         "; check --username and --password-file against the broker's "
                         "users and access rules");
    case BrokerStart::Result::NoAnswer:
      break;
  }
  std::string cause = "not reached within " + Seconds(kBrokerStartSeconds);
  if (!start.reason.empty()) cause += " (" + start.reason + ")";
  return Failure(ExitStatus::BrokerUnreachable,
                 broker + ": " + cause +
                     "; check that the broker runs and the host and port (--mqtt HOST[:PORT])"
                     ", with --tls-ca that it speaks TLS there with a certificate of that CA");
}

void TellPublisherNews(MqttPublisher& publisher) {
  for (const std::string& line : publisher.TakeNews()) WriteNotice(line);
}

Outcome PublishingTrouble(const MqttPublisher& publisher) {
  if (!publisher.RecordsRefused()) return Succeeded();
  return Failure(ExitStatus::PublishRefused, "the run ends: " + BrokerName(publisher.settings()) +
                                                 " takes no records from this client");
}

Outcome FinishPublishing(MqttPublisher& publisher, Outcome outcome) {
  // Finish comes before the news is taken, so that what happened during the drain is told too,
  // ahead of the message that says "told above".
  const PublishingEnd end = publisher.Finish(kBrokerDrainSeconds);
  TellPublisherNews(publisher);
  const std::string broker = BrokerName(publisher.settings());
  std::string undelivered;
  if (end.undelivered > 0) {
    undelivered =
        std::to_string(end.undelivered) + " records not delivered to " + broker + " at the end";
  }
  // A run that already failed keeps its own status, and the undelivered records are only a notice.
  // With 3 records left, a run that was Done ends as NotDelivered instead, unless the broker
  // refused something, which goes first.
  if (outcome.status != ExitStatus::Done) {
    if (!undelivered.empty()) WriteNotice(undelivered);
    return outcome;
  }
  if (end.refused) {
    if (!undelivered.empty()) WriteNotice(undelivered);
    return Failure(ExitStatus::PublishRefused,
                   broker + " refused what was published (told above); check its access rules");
  }
  if (!undelivered.empty()) {
    return Failure(ExitStatus::NotDelivered,
                   undelivered + "; the broker was away or slower than the sensor in the last " +
                       Seconds(kBrokerDrainSeconds));
  }
  return outcome;
}

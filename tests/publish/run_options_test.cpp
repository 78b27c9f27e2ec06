// The options of run --mqtt that are refused before anything is sent: each
// with status 2 (a usage error) or 7 (a password file that cannot be read
// or holds no password) and one line on standard error; a password is never taken on the command
// line and never shown.

#include <fstream>

#include "publish/broker_fixture.h"

namespace {

class RunOptionsTest : public BrokerSuite {};

TEST_F(RunOptionsTest, BrokerOptionsThatCannotWorkAreRefused) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* part;
  };
  const std::string sim = "127.0.0.1:" + std::to_string(sim_->tcpPort());
  const std::vector<Case> cases{
      {{"run", "--topic", "plant"}, 2, "--topic needs --mqtt HOST[:PORT]"},
      {{"run", "--mqtt", "localhost", "--qos", "2"}, 2, "--qos takes 0 or 1, not '2'"},
      {{"run", "--mqtt", "localhost", "--topic", "plant/#"}, 2, "wildcards"},
      {{"run", "--mqtt", "localhost:0"}, 2, "--mqtt: the port is a number from 1 to 65535"},
      {{"run", "--mqtt", "localhost", "--queue", "0"}, 2, "--queue takes a number of records"},
      {{"run", "--mqtt", "localhost", "--password", "hunter2"},
       2,
       "never taken on the command line"},
      {{"run", "--mqtt", "localhost", "--password-file", "/dev/null"},
       2,
       "--password-file needs --username"},
      {{"record", "--out", "x", "--mqtt", "localhost"}, 2, "unknown option '--mqtt' for record"},
      {{"--tcp", sim, "run", "--mqtt", "localhost", "--username", "u", "--password-file",
        Path("no-such-file")},
       7,
       "reading the password file"},
      // The broker's own topics, and topics MQTT cannot carry.
      {{"run", "--mqtt", "localhost", "--topic", "$SYS"}, 2, "the broker's own: '$SYS'"},
      {{"run", "--mqtt", "localhost", "--topic", std::string(70000, 'p')},
       2,
       "--topic: its topics would be up to 70013 bytes long, and MQTT takes at most 65535"},
      {{"run", "--mqtt", "localhost", "--topic", "plant\x01"}, 2, "UTF-8"},
      // An empty password would log in without one.
      {{"--tcp", sim, "run", "--mqtt", "localhost", "--username", "u", "--password-file",
        Path("empty-password")},
       7,
       "has no password on its first line"},
      {{"--tcp", sim, "run", "--mqtt", "localhost", "--username", "u", "--password-file",
        Path("password-on-line-2")},
       7,
       "has no password on its first line"},
  };
  std::ofstream(Path("empty-password"), std::ios::trunc);
  std::ofstream(Path("password-on-line-2"), std::ios::trunc) << "\nhunter2\n";
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args, Env());
    EXPECT_EQ(r.status, c.status) << c.part << ": " << r.err.substr(0, 300);
    const Lines err = SplitLines(r.err);
    ASSERT_EQ(err.whole.size(), 1u) << r.err.substr(0, 300);
    EXPECT_NE(err.whole[0].find(c.part), std::string::npos) << r.err.substr(0, 300);
    EXPECT_EQ(err.whole[0].find("hunter2"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace

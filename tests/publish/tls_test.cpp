// run --mqtt --tls-ca against a broker that speaks TLS only, its
// certificates made for the test: records arrive when the broker's
// certificate is of that CA, and a certificate of another CA ends the run
// as a broker not reached, saying so; a broker that shows a certificate
// not trusted for a while gets the records once it shows its own again.

#include <signal.h>

#include "publish/broker_fixture.h"
#include "publish/test_certificates.h"

namespace {

class TlsTest : public BrokerSuite {
 protected:
  static void SetUpTestSuite() {
    BrokerSuite::SetUpTestSuite();
    std::filesystem::create_directories(dir_ / "certificates");
    certificates_ = MakeCertificates(dir_ / "certificates");
  }
  void SetUp() override {
    BrokerSuite::SetUp();
    ASSERT_EQ(certificates_.error, "");
  }

  static TestCertificates certificates_;
};

TestCertificates TlsTest::certificates_;

TEST_F(TlsTest, RecordsGoOverTlsOnlyToABrokerWhoseCertificateTheCaSigned) {
  BrokerProcess broker({{}, {}, certificates_.signedByCa, {}});
  ASSERT_TRUE(broker.running()) << broker.error();
  Subscriber records(broker.port(), "velmar/+/record", certificates_.caFile);
  ASSERT_TRUE(records.WaitForSubscription());

  struct Case {
    const char* name;
    std::string caFile;
    int status;
  };
  for (const Case& c : {Case{"the broker's CA", certificates_.caFile, 0},
                        Case{"another CA", certificates_.otherCaFile, 9}}) {
    SCOPED_TRACE(c.name);
    const std::size_t before = records.messages().size();
    const CliResult r =
        RunCli(RunArgs(broker.port(), {"--count", "20", "--format", "jsonl", "--tls-ca", c.caFile}),
               Env());
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) {
      EXPECT_EQ(r.err, "");
      const std::vector<std::string> lines = SplitLines(r.out).whole;
      ASSERT_EQ(lines.size(), 20u);
      ASSERT_TRUE(records.WaitForCount(before + lines.size()));
      const std::vector<Received> all = records.messages();
      const Delivery d =
          Compare(lines, {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()});
      EXPECT_EQ(d.problem, "");
      EXPECT_EQ(d.delivered, lines.size());
      continue;
    }
    EXPECT_EQ(r.out, "");
    const Lines err = SplitLines(r.err);
    ASSERT_EQ(err.whole.size(), 1u) << r.err;
    EXPECT_EQ(err.whole[0].rfind("velmar-vudad-cli: MQTT broker 127.0.0.1 port " +
                                     std::to_string(broker.port()) + ": not reached",
                                 0),
              0u)
        << r.err;
    EXPECT_NE(err.whole[0].find("its certificate was not trusted"), std::string::npos) << r.err;
    EXPECT_EQ(records.messages().size(), before) << "nothing went to a broker not trusted";
  }
}

TEST_F(TlsTest, AFailedHandshakeDuringARunIsTriedAgainUntilTheBrokerIsTrusted) {
  BrokerProcess broker({{}, {}, certificates_.signedByCa, {}});
  ASSERT_TRUE(broker.running()) << broker.error();
  Subscriber records(broker.port(), "velmar/+/record", certificates_.bothCasFile);
  ASSERT_TRUE(records.WaitForSubscription());
  CliProcess run(RunArgs(broker.port(), {"--format", "jsonl", "--qos", "1", "--queue", "100000",
                                         "--tls-ca", certificates_.caFile}),
                 Env());
  ASSERT_TRUE(WaitForRecords(run, records, 500));

  // The same broker with a certificate of another CA: the publisher's
  // handshake fails there (the broker logs the alert it got).
  broker.Stop();
  ASSERT_TRUE(broker.UseCertificate(certificates_.signedByOther));
  ASSERT_TRUE(broker.Start()) << broker.error();
  ASSERT_TRUE(WaitForBrokerLog(run, broker, "alert unknown ca"));
  broker.Stop();
  ASSERT_TRUE(broker.UseCertificate(certificates_.signedByCa));
  ASSERT_TRUE(broker.Start()) << broker.error();
  const std::size_t before = records.messages().size();
  ASSERT_TRUE(WaitForRecords(run, records, before + 500))
      << "no records after the handshake failed";

  const CliResult r = run.Stop(SIGTERM);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = SplitLines(r.out).whole;
  ASSERT_FALSE(lines.empty());
  ASSERT_TRUE(records.WaitFor([&lines](const std::vector<Received>& m) {
    return !m.empty() && PrintedLine(m.back().payload) == lines.back();
  }));
  const Delivery d = Compare(lines, records.messages());
  EXPECT_EQ(d.problem, "");
  EXPECT_EQ(d.delivered, lines.size());
  EXPECT_TRUE(d.gaps.empty()) << d.gaps.size() << " runs of records missing";
  EXPECT_NE(r.err.find("reached again"), std::string::npos) << r.err;
}

}  // namespace

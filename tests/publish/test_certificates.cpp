/*
 * Drives the openssl command through one helper that returns an empty string on success and the
 * failure text otherwise. The CAs are made before the server certificates, because signing reads
 * the CA's certificate and key from the same directory. The first failure ends up in the result's
 * error, and the file holding both CAs is written only when all steps succeeded.
 */
#include "publish/test_certificates.h"

#include <QProcess>
#include <QStringList>
#include <fstream>

namespace {

constexpr int kOpensslMs = 30000;

// Empty, or what openssl said when it failed.
std::string Openssl(const QStringList& args) {
  QProcess openssl;
  // openssl reports errors on stderr; merged, readAll() below returns them too.
  openssl.setProcessChannelMode(QProcess::MergedChannels);
  openssl.start("openssl", args);
  if (!openssl.waitForStarted(kOpensslMs)) {
    return "openssl could not start (install openssl: scripts/install-deps.sh)";
  }
  // Waits up to another 30 seconds; the exit code is looked at only if the process finished in
  // time.
  if (!openssl.waitForFinished(kOpensslMs) || openssl.exitCode() != 0) {
    return "openssl " + args.join(' ').toStdString() + ": " + openssl.readAll().toStdString();
  }
  return {};
}

QString Q(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

// -nodes leaves the key unencrypted, so openssl asks for no passphrase, which nobody could type
// here.
const QStringList kNewKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

// A self-signed CA certificate named name.crt, its key name.key.
std::string MakeCa(const std::filesystem::path& dir, const std::string& name) {
  return Openssl(QStringList{"req", "-x509"}
                 << kNewKey
                 << QStringList{"-keyout", Q(dir / (name + ".key")), "-out",
                                Q(dir / (name + ".crt")), "-days", "2", "-subj",
                                QString::fromStdString("/CN=" + name), "-addext",
                                "basicConstraints=critical,CA:TRUE", "-addext",
                                "keyUsage=critical,keyCertSign"});
}

// A server certificate for localhost and 127.0.0.1 signed by the CA named ca.
std::string MakeServer(const std::filesystem::path& dir, const std::string& ca,
                       const std::string& name, BrokerTls& tls) {
  // The paths are filled in before anything is made, so they say nothing about success; the
  // returned text does.
  tls.certFile = (dir / (name + ".crt")).string();
  tls.keyFile = (dir / (name + ".key")).string();
  const std::filesystem::path request = dir / (name + ".csr");
  if (std::string e =
          Openssl(QStringList{"req"} << kNewKey
                                     << QStringList{"-keyout", Q(tls.keyFile), "-out", Q(request),
                                                    "-subj", "/CN=localhost"});
      !e.empty()) {
    return e;
  }
  const std::filesystem::path extensions = dir / (name + ".ext");
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // openssl reads it.
  std::ofstream(extensions) << "subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                               "extendedKeyUsage=serverAuth\n";
  // The names go in through -extfile at signing; the request itself carries only the subject.
  return Openssl({"x509", "-req", "-in", Q(request), "-CA", Q(dir / (ca + ".crt")), "-CAkey",
                  Q(dir / (ca + ".key")), "-CAcreateserial", "-out", Q(tls.certFile), "-days", "2",
                  "-extfile", Q(extensions)});
}

}  // namespace

TestCertificates MakeCertificates(const std::filesystem::path& dir) {
  TestCertificates c;
  c.caFile = (dir / "plant-ca.crt").string();
  c.otherCaFile = (dir / "other-ca.crt").string();
  c.bothCasFile = (dir / "both-cas.crt").string();
  // The braced list runs all four calls, from left to right, before the loop looks at the first
  // result. If plant-ca fails, its own message is reported, not that of the broker certificate
  // which then fails too.
  for (std::string e : {MakeCa(dir, "plant-ca"), MakeCa(dir, "other-ca"),
                        MakeServer(dir, "plant-ca", "broker", c.signedByCa),
                        MakeServer(dir, "other-ca", "other-broker", c.signedByOther)}) {
    if (!e.empty()) {
      c.error = std::move(e);
      return c;
    }
  }
  std::ofstream both(c.bothCasFile);
  // PEM certificates can simply follow one another in a file, and a client given it accepts either
  // CA.
  both << std::ifstream(c.caFile).rdbuf();
  both << std::ifstream(c.otherCaFile).rdbuf();
  return c;
}

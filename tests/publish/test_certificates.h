#pragma once
// Certificates for a broker that speaks TLS, made at test time with the
// openssl command: a CA and a certificate it signed for localhost and
// 127.0.0.1, and a second CA with a certificate of its own for the same
// names, which the first CA does not trust.

#include <filesystem>
#include <string>

#include "publish/broker_process.h"

struct TestCertificates {
  std::string caFile;
  BrokerTls signedByCa;  // the broker's certificate the CA signed
  std::string otherCaFile;
  BrokerTls signedByOther;  // one the CA did not sign, for the same names
  std::string bothCasFile;  // trusts either broker certificate
  std::string error;        // why they could not be made
};

// Makes them in dir (which exists).
TestCertificates MakeCertificates(const std::filesystem::path& dir);

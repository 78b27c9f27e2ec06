// The simulator over TCP, driven with literal request bytes.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "sim_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Checks the simulator's answers to request frames: a test sends bytes through Line(), takes the
// reply apart with Data, Word and Text, and compares it with expected bytes or with another reply.
// Command() is the second way in: it sets state, arms faults and reads back settings and the log.
// Many steps build on earlier ones in the same test, such as a frozen surface, a stored set or an
// erased page, so their order matters. Replies are matched to requests only by sequence, so a
// stray reply makes a later exchange fail.
Bytes Data(const Bytes& frame) {
  return Bytes(frame.begin() + 8, frame.end());
}
// Running the CRC over all eight bytes, check byte included, leaves 0 exactly when the last byte
// is the CRC of the seven before it. The size is tested first, so a short or empty read gives
// false instead of an access past the end.
bool HeaderOk(const Bytes& f) {
  return f.size() >= 8 && f[0] == 0x55 && BitCrc8(Bytes(f.begin(), f.begin() + 8)) == 0;
}
// Cuts at the first zero byte, which drops the padding of a fixed-size text block. Without a zero,
// find gives npos and the whole block is returned.
std::string Text(const Bytes& data) {
  std::string s(data.begin(), data.end());
  return s.substr(0, s.find('\0'));
}
// Test data in which neighbouring bytes differ, so shifted data is noticed: seed 5 gives 5, 8, 11,
// 14 and so on, modulo 256. The sequence repeats after 256 bytes.
Bytes Pattern(std::size_t n, int seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) {
    b[i] = static_cast<std::uint8_t>(i * 3 + seed);
  }
  return b;
}
// Two upper-case digits per byte and no separators, the form in which the control channel prints
// memory: 0x3C becomes "3C".
std::string Hex(const Bytes& b) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (auto v : b) {
    s += digits[v >> 4];
    s += digits[v & 15];
  }
  return s;
}

using SimTcp = SimSuite;

TEST_F(SimTcp, EchoCarriesTheSerialNumber) {
  EXPECT_EQ(Line().Exchange(kEchoRequest), kEchoReply);
  // 40000 is above 32767, so the number must travel as an unsigned 16-bit word (0x9C40, low byte
  // first).
  ASSERT_EQ(Command("set serial 40000"), "OK");
  const Bytes reply = Line().Exchange(kEchoRequest);
  ASSERT_EQ(reply.size(), 8u);
  EXPECT_EQ(Word(reply, 2), 40000);
}

TEST_F(SimTcp, VersionTextFollowsFamilyAndFirmware) {
  Bytes reply = Line().Exchange(kVersionRequest);
  ASSERT_TRUE(HeaderOk(reply));
  EXPECT_EQ(reply[1], 7);
  EXPECT_EQ(Word(reply, 2), 1234);
  ASSERT_GE(Word(reply, 4), 72);
  // rfind with position 0 can match only at the very start, so this is a prefix test; the text
  // after the firmware number is left open.
  EXPECT_EQ(Text(Data(reply)).rfind("VELMAR-PX3.V2.05 ", 0), 0u) << Text(Data(reply));

  ASSERT_EQ(Command("set family K-VEX-NA"), "OK");
  ASSERT_EQ(Command("set firmware 130"), "OK");
  reply = Line().Exchange(kVersionRequest);
  EXPECT_EQ(Text(Data(reply)).rfind("K-VEX-NA.V1.30 ", 0), 0u) << Text(Data(reply));
  // The firmware setting feeds two replies: 130 reads "V1.30" in the version text and stands as a
  // plain number at offset 10 of the hardware record.
  EXPECT_EQ(Word(Data(Line().Exchange(kHardwareRequest)), 10), 130);

  ASSERT_EQ(Command("set version-size 40"), "OK");
  EXPECT_EQ(Word(Line().Exchange(kVersionRequest), 4), 40);
  ASSERT_EQ(Command("set version MTR12 something"), "OK");
  EXPECT_EQ(Text(Data(Line().Exchange(kVersionRequest))), "MTR12 something");
}

TEST_F(SimTcp, HardwareRecordLayout) {
  const Bytes reply = Line().Exchange(kHardwareRequest);
  ASSERT_EQ(reply.size(), 36u);
  // Length 0x1C is 28 data bytes, which with the 8 header bytes makes the 36 checked above.
  EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 6), (Bytes{0x55, 0x0A, 0x00, 0x00, 0x1C, 0x00}));
  const Bytes hw = Data(reply);
  EXPECT_EQ(Bytes(hw.begin(), hw.begin() + 12),
            (Bytes{0xC3, 0x5C, 0x09, 0x00,     // identification 613571
                   0xEA, 0xDA, 0x0A, 0x00,     // board 711402: hardware type 3
                   0xD2, 0x04, 0xCD, 0x00}));  // serial 1234, firmware 205
  EXPECT_EQ(Word(hw, 14), 1024);               // pixels
  EXPECT_EQ(Word(hw, 20), 4095);               // ADC maximum

  ASSERT_EQ(Command("set hwtype 1"), "OK");
  ASSERT_EQ(Command("set ident 5"), "OK");
  const Bytes other = Data(Line().Exchange(kHardwareRequest));
  EXPECT_EQ(Bytes(other.begin(), other.begin() + 8),
            (Bytes{0x05, 0x00, 0x00, 0x00, 0x0D, 0xDE, 0x0A, 0x00}));  // 712205
}

TEST_F(SimTcp, ParameterSetsAndTeachTablesRoundTrip) {
  const Bytes default_set = {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x03,
                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                             0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
  // A teach table is 496 bytes, or 31 rows of 16. Rows 0 to 20 are in use and the checks below
  // sample the first and the last of them (20 * 16 = 320); the ten rows from offset 336 on are
  // zero.
  const Bytes default_row = {0x20, 0x00, 0x40, 0x00, 0x64, 0x00, 0x64, 0x00,
                             0x0A, 0x00, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00};
  struct Case {
    std::uint8_t send, get, other_get;
    const char* name;
  };
  for (const Case& c : {Case{1, 2, 4, "RAM"}, Case{3, 4, 2, "EEPROM"}}) {
    for (std::uint16_t arg = 0; arg < 4; ++arg) {
      // Arguments 0 and 1 name parameter sets (8 + 44 bytes), 2 and 3 teach tables (8 + 496
      // bytes).
      const std::size_t frame_size = arg < 2 ? 52 : 504;
      const Bytes before = Line().Exchange(MakeRequest(c.get, arg));
      ASSERT_EQ(before.size(), frame_size) << c.name << arg;
      const Bytes data = Data(before);
      if (arg < 2) {
        EXPECT_EQ(data, default_set) << c.name << arg;
      } else {
        EXPECT_EQ(Bytes(data.begin(), data.begin() + 16), default_row) << c.name << arg;
        EXPECT_EQ(Bytes(data.begin() + 320, data.begin() + 336), default_row) << c.name << arg;
        EXPECT_EQ(Bytes(data.begin() + 336, data.end()), Bytes(160, 0)) << c.name << arg;
      }
      // The seed depends on both argument and order, so within one memory no two records get the
      // same bytes. The values are not sensible settings: the simulator has to store them as they
      // come.
      const Bytes written = Pattern(frame_size - 8, arg + c.send);
      const Bytes ack = Line().Exchange(MakeRequest(c.send, arg, written));
      EXPECT_EQ(ack, MakeRequest(c.send, arg)) << c.name << arg;  // header only, same order
      EXPECT_EQ(Data(Line().Exchange(MakeRequest(c.get, arg))), written) << c.name << arg;
      // Both memories start from the same defaults, so what this one held before the write is also
      // what the other must still hold.
      EXPECT_EQ(Data(Line().Exchange(MakeRequest(c.other_get, arg))), data)
          << c.name << arg << ": the other memory stays";
    }
    // Without the reset the EEPROM round would find the patterns of the RAM round in "the other
    // memory" and fail its comparison with the defaults.
    ASSERT_EQ(Command("state reset"), "OK");
  }
  EXPECT_EQ(Command("get ram 0"), "OK " + Hex(default_set));
}

TEST_F(SimTcp, RefusesWhatItCannotTake) {
  struct Case {
    const char* name;
    Bytes request;
    Bytes reply;
  };
  // Orders the simulator does not know and known orders with unusable contents get different
  // replies. The flash cases sit at the edges of 0x1000 to 0x1FFF: a read at 0x1F00 with word
  // count 0 means 512 bytes and would run to 0x20FF, and a two-byte write at 0x1FFF would touch
  // 0x2000.
  const Case cases[] = {
      {"order 12 is unknown", {0x55, 0x0C, 0x00, 0x00, 0x00, 0x00, 0xAA, 0xAA}, kUnknownOrderReply},
      {"order 200 is unknown", MakeRequest(200, 0), kUnknownOrderReply},
      {"parameter set of 43 bytes", MakeRequest(1, 0, Bytes(43, 1)), kRefusedReply},
      {"teach table where a set belongs", MakeRequest(3, 1, Bytes(496, 1)), kRefusedReply},
      {"GET of record 4", MakeRequest(2, 4), kRefusedReply},
      {"baud index 7", {0x55, 0xBE, 0x07, 0x00, 0x00, 0x00, 0xAA, 0x92}, kRefusedReply},
      {"hardware dump without release",
       {0x55, 0xC2, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x26},
       kRefusedReply},
      {"erase inside a page", {0x55, 0xB4, 0x80, 0x10, 0x00, 0x00, 0xAA, 0xFF}, kRefusedReply},
      {"erase below the flash", MakeRequest(180, 0x0F00), kRefusedReply},
      {"write past the end", MakeRequest(182, 0x1FFF, Bytes(2, 0)), kRefusedReply},
      {"write below the flash", MakeRequest(182, 0x0FFF, Bytes(2, 0)), kRefusedReply},
      {"read past the end", MakeRequest(184, 0x1F00, {0x00, 0x00}), kRefusedReply},
      {"read without word count", MakeRequest(184, 0x1000), kRefusedReply},
      {"stored spectrum 11", {0x55, 0x13, 0x0B, 0x00, 0x00, 0x00, 0xAA, 0xA5}, kRefusedReply},
      {"reset code 23", {0x55, 0x0B, 0x17, 0x00, 0x00, 0x00, 0xAA, 0x02}, kRefusedReply},
      {"teach beyond both tables", MakeRequest(6, 52), kRefusedReply},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Line().Exchange(c.request), c.reply) << c.name;
  }
  // A refusal must leave nothing behind, neither a second reply nor half-read request data, or
  // this echo would not match.
  EXPECT_EQ(Line().Exchange(kEchoRequest), kEchoReply);
}

TEST_F(SimTcp, DamagedRequestsGetErrorTwo) {
  Bytes bad_data = MakeRequest(1, 0, Bytes(44, 9));
  // Byte 20 lies in the data block, behind the 8 header bytes. The header check therefore still
  // holds and only the data check fails.
  bad_data[20] ^= 0x40;
  const std::pair<const char*, Bytes> cases[] = {
      {"bad header check byte", {0x55, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x3D}},
      {"bad start byte", {0x54, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x3C}},
      {"bad data check byte", bad_data},
      {"incomplete request", {0x55, 0x05, 0x00}},
      {"data missing", Bytes(bad_data.begin(), bad_data.begin() + 30)},
  };
  for (const auto& [name, request] : cases) {
    // The last two cases simply stop in the middle, so the error can come only after the simulator
    // gives up waiting for the rest, and that has to happen within the 3 seconds of Exchange.
    EXPECT_EQ(Line().Exchange(request), kDamagedReply) << name;
    EXPECT_EQ(Line().Drain(300), Bytes{}) << name << ": one error reply only";
    EXPECT_EQ(Line().Exchange(kEchoRequest), kEchoReply) << name;
  }
  // The set was filled with 9s, so taking it would put "0909" into the dump.
  EXPECT_EQ(Command("get ram 0").find("0909"), std::string::npos)
      << "the damaged set was not taken";
  // Only the echo that follows each of the five cases is logged; the damaged requests leave no
  // entry.
  EXPECT_EQ(Command("get log"), "OK 5:0 5:0 5:0 5:0 5:0");
}

TEST_F(SimTcp, GarbageBeforeARequestIsSkipped) {
  // Holds three false start bytes. Taking the first as a header and discarding eight bytes would
  // also throw away the first four bytes of the real request, so the search has to resume right
  // behind each false start.
  Bytes request = {0x01, 0x02, 0xAA, 0x55, 0x13, 0x55, 0x55};
  request.insert(request.end(), kEchoRequest.begin(), kEchoRequest.end());
  EXPECT_EQ(Line().Exchange(request), kEchoReply);
  EXPECT_EQ(Line().Drain(400), Bytes{});
}

// One fault and how its effect looks from the client. The rule is the text after "fault " and also
// labels failures; the request is sent once before check runs, so check begins by reading.
struct FaultCase {
  const char* rule;
  Bytes request;
  std::function<void(Wire&, const char*)> check;
};

TEST_F(SimTcp, FaultsShapeTheNextReplies) {
  const FaultCase cases[] = {
      {"drop", kEchoRequest,
       [](Wire& w, const char* n) { EXPECT_EQ(w.Read(8, 600), Bytes{}) << n; }},
      {"delay 400", kEchoRequest,
       [](Wire& w, const char* n) {
         // The clock starts only after the request has been sent, so part of the 400 ms may
         // already be over; hence the limit of 350.
         const auto t0 = Clock::now();
         EXPECT_EQ(w.ReadFrame(), kEchoReply) << n;
         EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(350)) << n;
       }},
      {"corrupt-header", kEchoRequest,
       [](Wire& w, const char* n) {
         // Read takes the raw eight bytes, since a damaged header is what is expected here. Only
         // its last byte may differ from the normal reply.
         const Bytes h = w.Read(8, 2000);
         ASSERT_EQ(h.size(), 8u) << n;
         EXPECT_NE(BitCrc8(h), 0) << n;
         EXPECT_EQ(Bytes(h.begin(), h.begin() + 7), Bytes(kEchoReply.begin(), kEchoReply.end() - 1))
             << n;
       }},
      {"corrupt-data", kVersionRequest,
       [](Wire& w, const char* n) {
         const Bytes f = w.ReadFrame();
         ASSERT_TRUE(HeaderOk(f)) << n;
         // Byte 6 is the check byte of the data. The header check covers that byte too and still
         // holds, so the damage shows only when the data is checked.
         EXPECT_NE(f[6], BitCrc8(Data(f))) << n;
       }},
      {"error 7", kEchoRequest,
       [](Wire& w, const char* n) {
         EXPECT_EQ(w.ReadFrame(), (Bytes{0x55, 0x00, 0x07, 0x00, 0x00, 0x00, 0xAA, 0x86})) << n;
       }},
      {"chunks 3,20 pause 300", kVersionRequest,
       [](Wire& w, const char* n) {
         // Asking for 1000 bytes makes each Read last its full time. The chunks are due at about
         // 0, 300 and 600 ms, and the reads cover 0 to 150, 150 to 450 and 450 to 1050 ms, so each
         // one catches a single chunk.
         EXPECT_EQ(w.Read(1000, 150).size(), 3u) << n;
         EXPECT_EQ(w.Read(1000, 300).size(), 20u) << n;
         const Bytes rest = w.Read(1000, 600);
         EXPECT_EQ(rest.size(), 80u - 23u) << n;
       }},
      {"bytewise pause 100", kEchoRequest,
       [](Wire& w, const char* n) {
         const auto t0 = Clock::now();
         Bytes all;
         for (int i = 0; i < 8; ++i) {
           // A timeout gives an empty result and adds nothing, so a missing byte shows in the
           // comparison after the loop.
           const Bytes one = w.Read(1, 1000);
           all.insert(all.end(), one.begin(), one.end());
         }
         EXPECT_EQ(all, kEchoReply) << n;
         EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(600)) << n << ": 7 pauses";
       }},
      {"length 100", kEchoRequest,
       [](Wire& w, const char* n) {
         // The header is valid but announces 100 data bytes that never follow. It is read alone so
         // that the announced length and the silence after it can be checked separately.
         const Bytes h = w.Read(8, 2000);
         ASSERT_TRUE(HeaderOk(h)) << n;
         EXPECT_EQ(Word(h, 4), 100) << n;
         EXPECT_EQ(w.Read(100, 300), Bytes{}) << n;
       }},
      {"garbage 5", kEchoRequest,
       [](Wire& w, const char* n) {
         const Bytes all = w.Read(13, 2000);
         ASSERT_EQ(all.size(), 13u) << n;
         // Garbage free of 0x55 lets a receiver that looks for the start byte still find the
         // reply.
         EXPECT_EQ(std::count(all.begin(), all.begin() + 5, 0x55), 0) << n;
         EXPECT_EQ(Bytes(all.begin() + 5, all.end()), kEchoReply) << n;
       }},
      {"drop count 2", kEchoRequest,
       [](Wire& w, const char* n) {
         // The loop's own request uses up the first drop and the next line the second, so the
         // third request is answered.
         EXPECT_EQ(w.Read(8, 400), Bytes{}) << n;
         EXPECT_EQ(w.Exchange(kEchoRequest, 400), Bytes{}) << n;
         EXPECT_EQ(w.Exchange(kEchoRequest), kEchoReply) << n;
       }},
      {"error 9 order 10", kEchoRequest,
       [](Wire& w, const char* n) {
         // A rule bound to order 10 lets the echo, order 5, pass without being used up. The first
         // hardware request then gets the error and the second a normal reply.
         EXPECT_EQ(w.ReadFrame(), kEchoReply) << n;
         EXPECT_EQ(w.Exchange(kHardwareRequest),
                   (Bytes{0x55, 0x00, 0x09, 0x00, 0x00, 0x00, 0xAA, 0x24}))
             << n;
         EXPECT_EQ(w.Exchange(kHardwareRequest).size(), 36u) << n;
       }},
      {"close", kEchoRequest, [](Wire& w, const char* n) { EXPECT_TRUE(w.PeerClosed(2000)) << n; }},
  };
  for (const FaultCase& c : cases) {
    ASSERT_EQ(Command(std::string("fault ") + c.rule).rfind("OK", 0), 0u) << c.rule;
    ASSERT_TRUE(Line().Send(c.request)) << c.rule;
    // A failed ASSERT inside a check leaves only that lambda, so the fault is still cleared and
    // the remaining rules still run.
    c.check(Line(), c.rule);
    ASSERT_EQ(Command("fault clear"), "OK");
    // Every fault leaves the sensor able to answer (on a new connection after "close").
    Line().Drain(100);
    if (Line().Exchange(kEchoRequest, 1000) != kEchoReply) {
      // The old connection goes first, because the simulator turns a newcomer away while it still
      // serves a client.
      wire_.reset();
      wire_ = ConnectTcp(Sim());
      ASSERT_TRUE(wire_.has_value()) << c.rule;
    }
    EXPECT_EQ(Line().Exchange(kEchoRequest), kEchoReply) << c.rule;
  }
}

TEST_F(SimTcp, BaudRateChangeAnswersThenSwitches) {
  EXPECT_EQ(Command("get baud"), "OK 4 115200");
  EXPECT_EQ(Line().Exchange({0x55, 0xBE, 0x02, 0x00, 0x00, 0x00, 0xAA, 0x40}),
            (Bytes{0x55, 0xBE, 0x02, 0x00, 0x00, 0x00, 0xAA, 0x40}));
  EXPECT_EQ(Command("get baud"), "OK 2 38400");
}

TEST_F(SimTcp, FlashWriteReadRoundTrip) {
  EXPECT_EQ(Line().Exchange({0x55, 0xB4, 0x00, 0x10, 0x00, 0x00, 0xAA, 0x34}),
            (Bytes{0x55, 0xB4, 0x00, 0x10, 0x00, 0x00, 0xAA, 0x34}));
  const Bytes six = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(Line().Exchange(MakeRequest(182, 0x1000, six)), MakeRequest(182, 0x1000));
  // The count is in 16-bit words, low byte first: 3 words bring back the 6 bytes written.
  EXPECT_EQ(Data(Line().Exchange(MakeRequest(184, 0x1000, {0x03, 0x00}))), six);
  // Word count 0 asks for 512 bytes; erased flash reads 0xFF.
  const Bytes page = Data(Line().Exchange(MakeRequest(184, 0x1000, {0x00, 0x00})));
  ASSERT_EQ(page.size(), 512u);
  EXPECT_EQ(Bytes(page.begin(), page.begin() + 6), six);
  // The other 512 - 6 = 506 bytes must still be erased, so the write touched nothing beyond its
  // own data.
  EXPECT_EQ(std::count(page.begin() + 6, page.end(), 0xFF), 506);
  EXPECT_EQ(Command("get flash 0x1000 6"), "OK 010203040506");
  // A 512-byte write across two pages, read back at the last address.
  const Bytes block = Pattern(512, 5);
  // 0x1E00 + 512 = 0x2000, so this block fills the flash exactly to its last byte and must still
  // be accepted.
  EXPECT_EQ(Line().Exchange(MakeRequest(182, 0x1E00, block)), MakeRequest(182, 0x1E00));
  EXPECT_EQ(Data(Line().Exchange(MakeRequest(184, 0x1E00, {0x00, 0x00}))), block);
  EXPECT_EQ(Line().Exchange(MakeRequest(180, 0x1000)), MakeRequest(180, 0x1000));
  EXPECT_EQ(Data(Line().Exchange(MakeRequest(184, 0x1000, {0x03, 0x00}))), Bytes(6, 0xFF));
}

TEST_F(SimTcp, HardwareDumpNeedsTheReleaseValue) {
  const Bytes dump = Line().Exchange({0x55, 0xC2, 0x5A, 0xA5, 0x00, 0x00, 0xAA, 0x26});
  ASSERT_EQ(dump.size(), 520u);
  EXPECT_EQ(Bytes(dump.begin(), dump.begin() + 6), (Bytes{0x55, 0xC2, 0x5A, 0xA5, 0x00, 0x02}));
  const Bytes hw = Data(Line().Exchange(kHardwareRequest));
  // The dump begins with the same 28-byte record that the hardware request returns.
  EXPECT_EQ(Bytes(dump.begin() + 8, dump.begin() + 36), hw);
}

TEST_F(SimTcp, EvaluationVideoAndSpectrumAgree) {
  // The three requests are evaluated one after another; on a moving surface they would describe
  // different distances and could not be compared.
  ASSERT_EQ(Command("surface freeze"), "OK");
  const Bytes raw = Line().Exchange(kRawRequest);
  ASSERT_EQ(raw.size(), 98u);
  const Bytes video = Data(Line().Exchange(MakeRequest(9, 0)));
  const Bytes spectrum = Data(Line().Exchange(MakeRequest(9, 1)));
  ASSERT_EQ(video.size(), 512u);
  ASSERT_EQ(spectrum.size(), 512u);
  // Bin 0 is left out of the search, and the strict comparison keeps the lower bin when two are
  // equal.
  std::size_t peak = 1;
  for (std::size_t k = 1; k < 128; ++k) {
    if (Word(spectrum, 2 * k) > Word(spectrum, 2 * peak)) {
      peak = k;
    }
  }
  const Bytes rec = Data(raw);
  // The record gives the frequency in tenths of a bin, finer than the search above: with the peak
  // in bin 40, values from 395 to 405 pass.
  EXPECT_NEAR(Word(rec, 4) / 10.0, static_cast<double>(peak), 0.5);  // FREQ
  EXPECT_EQ(Word(rec, 6), Word(spectrum, 2 * peak));                 // AMPL
  EXPECT_EQ(Word(rec, 42), peak);                                    // first position
  for (std::size_t i = 0; i < 256; ++i) {
    EXPECT_LE(Word(video, 2 * i), 4095);
  }
  // The block has a fixed 512 bytes, but the spectrum fills only 128 words; the second half stays
  // zero.
  EXPECT_EQ(Bytes(spectrum.begin() + 256, spectrum.end()), Bytes(256, 0));
}

TEST_F(SimTcp, TeachStoresTheRowAndTheSpectrumAndThenHits) {
  // The surface has to stand still, or the later measurement could move away from the row taught
  // here.
  ASSERT_EQ(Command("surface freeze"), "OK");
  EXPECT_EQ(Word(Data(Line().Exchange(kRawRequest)), 2), 255) << "no hit before the teach";
  const Bytes taught = Line().Exchange(MakeRequest(6, 0));
  ASSERT_EQ(taught.size(), 24u);
  EXPECT_EQ(taught[1], 6);
  const Bytes row = Data(taught);
  const Bytes table0 = Data(Line().Exchange(MakeRequest(2, 2)));
  EXPECT_EQ(Bytes(table0.begin(), table0.begin() + 16), row);
  const Bytes rec = Data(Line().Exchange(kRawRequest));
  EXPECT_EQ(Word(rec, 2), 0) << "row 0 now matches";
  EXPECT_EQ(Word(rec, 18), 1) << "its output is on";
  // The measured values in the record are the same eight bytes that open the taught row.
  EXPECT_EQ(Bytes(rec.begin() + 4, rec.begin() + 12), Bytes(row.begin(), row.begin() + 8));

  const Bytes spectrum = Data(Line().Exchange(MakeRequest(9, 1)));
  const Bytes stored = Data(Line().Exchange(MakeRequest(19, 0)));
  EXPECT_EQ(stored, Bytes(spectrum.begin(), spectrum.begin() + 256));
  // Spectrum 10 was not taught, so it must still be empty: the teach filled its own place only.
  EXPECT_EQ(Data(Line().Exchange(MakeRequest(19, 10))), Bytes(256, 0));
  EXPECT_EQ(Line().Exchange(MakeRequest(11, 0)), MakeRequest(11, 0));
  EXPECT_EQ(Data(Line().Exchange(MakeRequest(19, 0))), Bytes(256, 0));

  // Vector 3 of set 1 has the number 3 + 21.
  const Bytes set1 = Data(Line().Exchange(MakeRequest(6, 24)));
  const Bytes table1 = Data(Line().Exchange(MakeRequest(2, 3)));
  // Row 3 of the second table starts at 3 * 16 = 48.
  EXPECT_EQ(Bytes(table1.begin() + 48, table1.begin() + 64), set1);
  EXPECT_NE(Data(Line().Exchange(MakeRequest(19, 8))), Bytes(256, 0));
  // Reset codes are numbered differently from teach requests: the vector taught with 24 has its
  // spectrum in place 8, and code 44 clears that.
  EXPECT_EQ(Line().Exchange(MakeRequest(11, 44)), MakeRequest(11, 44));
  EXPECT_EQ(Data(Line().Exchange(MakeRequest(19, 8))), Bytes(256, 0));
}

TEST_F(SimTcp, VideoThresholdsAreKept) {
  // Bytes 0x2C 0x01 are 0x012C = 300, the value the control channel shows below.
  EXPECT_EQ(Line().Exchange({0x55, 0x0D, 0x2C, 0x01, 0x00, 0x00, 0xAA, 0xCB}),
            (Bytes{0x55, 0x0D, 0x2C, 0x01, 0x00, 0x00, 0xAA, 0xCB}));
  EXPECT_EQ(Line().Exchange(MakeRequest(14, 5)), MakeRequest(14, 5));
  EXPECT_EQ(Command("get vthd"), "OK 300 5");
  EXPECT_EQ(Command("get log"), "OK 13:300 14:5");
}

TEST_F(SimTcp, TriggerModeSendsEvaluationFramesByItself) {
  // Order 1 takes only a complete set, so the current one is read and a single byte of it changed.
  Bytes set = Data(Line().Exchange(MakeRequest(2, 0)));
  set[34] = 1;  // "RS-232-Mode"
  ASSERT_EQ(Line().Exchange(MakeRequest(1, 0, set)), MakeRequest(1, 0));
  int frames = 0;
  const auto until = Clock::now() + std::chrono::milliseconds(1000);
  while (Clock::now() < until) {
    const Bytes f = Line().ReadFrame(500);
    ASSERT_EQ(f.size(), 98u);
    EXPECT_EQ(f[1], 8);
    ++frames;
  }
  EXPECT_GE(frames, 5);
  set[34] = 0;
  // Send instead of Exchange, because evaluation frames already under way may arrive before the
  // acknowledgement. The loop skips them until a frame of order 1 comes; a timeout yields an empty
  // frame and ends the test.
  ASSERT_TRUE(Line().Send(MakeRequest(1, 0, set)));
  for (;;) {
    const Bytes f = Line().ReadFrame();
    ASSERT_FALSE(f.empty());
    if (f[1] == 1) {
      break;
    }
  }
  EXPECT_EQ(Line().Drain(400), Bytes{});
  // Frames sent without a request are not logged.
  EXPECT_EQ(Command("get log"), "OK 2:0 1:0 1:0");
}

TEST_F(SimTcp, OneClientAtATimeAndTheNextAfterADisconnect) {
  Wire second = Wire::Tcp(Sim().tcpPort());
  ASSERT_TRUE(second.ok());
  // The connect itself succeeds; the newcomer is refused by being closed afterwards, and the first
  // client does not notice.
  EXPECT_TRUE(second.PeerClosed(2000));
  EXPECT_EQ(Line().Exchange(kEchoRequest), kEchoReply);
  wire_.reset();
  auto third = ConnectTcp(Sim());
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(third->Exchange(kVersionRequest)[1], 7);
}

TEST_F(SimTcp, SurvivesFloodsOnTheLineAndTheControlChannel) {
  Bytes noise(256 * 1024);
  for (std::size_t i = 0; i < noise.size(); ++i) {
    // Looks random but is the same in every run, so a failure can be repeated.
    noise[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
  }
  ASSERT_TRUE(Line().Send(noise));
  Line().Drain(600);  // error replies for the damage, if any
  EXPECT_EQ(Line().Exchange(kEchoRequest), kEchoReply);

  // Requests that are never read: the simulator drops what it cannot hold, and goes on.
  Bytes many;
  for (int i = 0; i < 2000; ++i) {
    const Bytes r = MakeRequest(2, 3);
    many.insert(many.end(), r.begin(), r.end());
  }
  ASSERT_TRUE(Line().Send(many));
  // Up to 2000 * 504 = 1,008,000 reply bytes are due and nobody has read one yet; the control
  // channel must answer all the same.
  EXPECT_EQ(Command("ping"), "OK pong");
  const Bytes flood = Line().Drain(500, 20000);
  // An upper limit only, since replies may be dropped.
  EXPECT_LE(flood.size(), 2000u * 504u);
  EXPECT_EQ(Line().Exchange(kEchoRequest), kEchoReply);

  EXPECT_EQ(Command(std::string(10000, 'x')), "ERR line too long");
  EXPECT_EQ(Command("set family " + std::string(300, 'A')).rfind("ERR", 0), 0u);
  EXPECT_EQ(Command("fault chunks 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17").rfind("ERR", 0), 0u);
  EXPECT_EQ(Command("get flash 0x1FFF 2").rfind("ERR", 0), 0u);
  EXPECT_EQ(Command("set ram 0 ABC").rfind("ERR", 0), 0u);
  // The explicit length keeps the zero byte, which would otherwise end the string after "x". Each
  // of the three bytes that cannot be printed comes back as a question mark.
  EXPECT_EQ(Command(std::string("x\0\x01\xFF", 4)),
            "ERR unknown command 'x" + std::string(3, '?') + "'");
  EXPECT_EQ(Command("ping"), "OK pong");
}

}  // namespace

namespace {

// A control client that sends one command and closes its side at once, as
// `echo CMD | socat - UNIX-CONNECT:...` does in scripts, still gets its reply.
TEST_F(SimTcp, AControlClientThatClosesItsSideAtOnceGetsItsReply) {
  // A socket of its own, since only the sending half is to be closed while the reply is still read
  // from the other.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& path = Sim().controlPath();
  // Strictly smaller, so at least one zero of the cleared structure remains behind the path as its
  // end.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::copy(path.begin(), path.end(), address.sun_path);
  ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const std::string command = "get log\n";
  ASSERT_EQ(::write(fd, command.data(), command.size()), static_cast<ssize_t>(command.size()));
  ::shutdown(fd, SHUT_WR);
  std::string reply;
  std::array<char, 256> chunk{};
  pollfd waiting{fd, POLLIN, 0};
  // Until the simulator closes: it does once the client is gone.
  while (::poll(&waiting, 1, 10000) == 1) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n <= 0) break;
    reply.append(chunk.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  EXPECT_EQ(reply.substr(0, 2), "OK") << reply;
}

}  // namespace

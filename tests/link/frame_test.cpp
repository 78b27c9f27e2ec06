// Request frames, CRC-8 and the header check, pinned with literal bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "link/exchange.h"
#include "link/frame.h"
#include "link_peers.h"

namespace {

// Copies the first n bytes out of the shared write buffer. The buffer is larger than a frame, so n
// has to be the frame's own size: 8 for the header plus the data length.
Bytes Written(std::size_t n) {
  return Bytes(szWriteBuf.begin(), szWriteBuf.begin() + static_cast<long>(n));
}

// Overwrites the front of the shared read buffer; bytes behind the copied header keep their old
// values.
void PutReadHeader(const Bytes& header) {
  std::copy(header.begin(), header.end(), szReadBuf.begin());
}

TEST(Crc8, TableAndKnownValues) {
  EXPECT_EQ(crc8Array[0], 0x00);
  // Entry 1 can be worked by hand with the bit steps of ReferenceCrc8: 01 becomes 8C, 46, 23, 9D,
  // C2, 61, BC and, after the eighth shift, 5E.
  EXPECT_EQ(crc8Array[1], 0x5E);
  EXPECT_EQ(crc8Array[2], 0xBC);
  EXPECT_EQ(crc8Array[255], 0x35);
  const Bytes abc{'a', 'b', 'c'};
  EXPECT_EQ(crc8Update(abc, 0, 3), 0xDE);
  // With nothing to cover, the result is the start value 170, which is 0xAA.
  EXPECT_EQ(crc8Update(abc, 0, 0), 170);
  EXPECT_EQ(crc8Update({}, 0, 0), 170);
  // A count running past the end covers only what is there.
  EXPECT_EQ(crc8Update(abc, 1, 10), crc8Update(Bytes{'b', 'c'}, 0, 2));
  EXPECT_EQ(crc8Update(abc, 5, 1), 170);
}

TEST(FillTxBuf, RequestWithoutData) {
  FillTxBuf(ORD_ECHO, 0, nullptr, 0);
  EXPECT_EQ(Written(8), (Bytes{0x55, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x3C}));
  // A header that includes its own check byte sums to zero: after seven bytes the value is 0x3C,
  // 0x3C ^ 0x3C is 0, and table entry 0 is 0.
  EXPECT_EQ(crc8Update(szWriteBuf, 0, 8), 0);
  EXPECT_EQ(head.start, 0x55);
  EXPECT_EQ(head.order, ORD_ECHO);
  EXPECT_EQ(head.argument, 0);
  EXPECT_EQ(head.length, 0);
  EXPECT_EQ(head.dataCheck, 0xAA);
  EXPECT_EQ(head.headerCheck, 0x3C);
}

TEST(FillTxBuf, HeaderCheckBytesOfPlainRequests) {
  const struct {
    std::uint8_t order;
    std::uint8_t check;
  } cases[] = {{ORD_VERSION, 0x52}, {ORD_RAW, 0x76}, {ORD_HARDWARE, 0x18}};
  for (const auto& c : cases) {
    FillTxBuf(c.order, 0, nullptr, 0);
    // These frames differ in the order byte alone, so a changed order value shows up here as a
    // wrong check byte.
    EXPECT_EQ(szWriteBuf[7], c.check) << "order " << int{c.order};
  }
}

TEST(FillTxBuf, ArgumentAndLengthLowByteFirst) {
  const Bytes data = Pattern(0x1F4, 3);
  FillTxBuf(ORD_XFLASH_WRITE, 0x1234, data.data(), static_cast<std::uint16_t>(data.size()));
  // 0x1234 goes out as 34 12 and the 500 data bytes, 0x01F4, as F4 01.
  EXPECT_EQ(Written(6), (Bytes{0x55, 0xB6, 0x34, 0x12, 0xF4, 0x01}));
  EXPECT_EQ(head.argument, 0x1234);
  EXPECT_EQ(head.length, 0x1F4);
}

TEST(FillTxBuf, ParameterSetRequest) {
  const Bytes set = Pattern(44, 7);
  FillTxBuf(ORD_SEND_RAM, 0, set.data(), 44);
  const Bytes frame = Written(8 + 44);
  EXPECT_EQ(frame[4], 0x2C);
  EXPECT_EQ(frame[5], 0x00);
  EXPECT_EQ(frame[6], ReferenceCrc8(set));
  // The header check covers bytes 0 to 6, data check included, so byte 6 must be filled in before
  // byte 7 is computed.
  EXPECT_EQ(frame[7], ReferenceCrc8(frame, 0, 7));
  EXPECT_TRUE(std::equal(set.begin(), set.end(), frame.begin() + 8));
  EXPECT_EQ(head.dataCheck, frame[6]);
  EXPECT_EQ(head.headerCheck, frame[7]);
}

TEST(FillTxBuf, FlashReadCarriesOnlyTheLowCountByte) {
  // Low byte first this is 256; the high byte is sent as zero, so both data bytes in the frame are
  // 0x00.
  const Bytes count{0x00, 0x01};
  FillTxBuf(ORD_XFLASH_READ, 0x1000, count.data(), 2);
  EXPECT_EQ(szWriteBuf[8], 0x00);
  EXPECT_EQ(szWriteBuf[9], 0x00);
  // The data check is taken over the bytes as sent, not over the caller's 00 01.
  EXPECT_EQ(szWriteBuf[6], ReferenceCrc8(Bytes{0x00, 0x00}));
  const Bytes other{0x20, 0x07};
  FillTxBuf(ORD_XFLASH_READ, 0x1000, other.data(), 2);
  EXPECT_EQ(szWriteBuf[8], 0x20);
  EXPECT_EQ(szWriteBuf[9], 0x00);
}

TEST(FillTxBuf, LengthBeyondTheBufferIsCut) {
  const Bytes big = Pattern(3000);
  FillTxBuf(ORD_XFLASH_WRITE, 0x1000, big.data(), 3000);
  // 2040 data bytes behind the 8 header bytes end at index 2047. The header carries the cut
  // length, 0x07F8, and the data check covers just those bytes.
  EXPECT_EQ(head.length, 2040);
  EXPECT_EQ(szWriteBuf[4], 0xF8);
  EXPECT_EQ(szWriteBuf[5], 0x07);
  EXPECT_EQ(szWriteBuf[2047], big[2039]);
  EXPECT_EQ(szWriteBuf[6], ReferenceCrc8(big, 0, 2040));
}

TEST(CheckHeaderCRC, AcceptsGoodHeadersAndRefusesDamagedOnes) {
  szReadBuf.fill(0);
  const Bytes good = Frame(ORD_GET_RAM, 0xBEEF, Pattern(44));
  PutReadHeader(Bytes(good.begin(), good.begin() + 8));
  std::uint8_t order = 0xFF, check = 0;
  std::uint16_t argument = 0, length = 0;
  EXPECT_EQ(CheckHeaderCRC(order, argument, length, check), 1);
  EXPECT_EQ(order, ORD_GET_RAM);
  EXPECT_EQ(argument, 0xBEEF);
  EXPECT_EQ(length, 44);
  EXPECT_EQ(check, good[6]);

  Bytes badCheck(good.begin(), good.begin() + 8);
  badCheck[7] ^= 0x01;
  Bytes badStart(good.begin(), good.begin() + 8);
  badStart[0] = 0x54;
  // The check byte is computed anew so that the start byte is the one thing wrong; otherwise the
  // check would refuse the header first or as well.
  badStart[7] = ReferenceCrc8(badStart, 0, 7);
  Bytes tooLong = Frame(ORD_DATA, 0, {});
  tooLong[4] = 0xF9;  // 2041 bytes: more than fit behind the header
  tooLong[5] = 0x07;
  tooLong[7] = ReferenceCrc8(tooLong, 0, 7);
  for (const Bytes& header : {badCheck, badStart, tooLong}) {
    szStatus = "before";
    PutReadHeader(header);
    std::uint8_t o = 9, d = 9;
    std::uint16_t a = 9, l = 9;
    EXPECT_EQ(CheckHeaderCRC(o, a, l, d), -1);
    EXPECT_EQ(szStatus, "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!");
    // Four outputs preset to 9 add up to 36, so one sum shows whether a refused header changed
    // them.
    EXPECT_EQ(o + a + l + d, 36) << "outputs must keep their values";
  }

  Bytes fullest = tooLong;
  fullest[4] = 0xF8;  // 2040 bytes fit exactly
  fullest[7] = ReferenceCrc8(fullest, 0, 7);
  PutReadHeader(fullest);
  EXPECT_EQ(CheckHeaderCRC(order, argument, length, check), 1);
  EXPECT_EQ(length, 2040);
}

}  // namespace

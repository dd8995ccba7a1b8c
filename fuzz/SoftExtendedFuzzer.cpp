// Each operation of the software extended type against the x87 unit, bit for
// bit: results, NaN payloads, compare outcomes and faults alike.
//
// Input: byte 0 picks the operation; the next 10 bytes are operand a and the
// 10 after them operand b, each in the unit's memory layout, zero-padded.
// FromDouble and FromInt64 read a's first 8 bytes as the double or integer.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "SoftExtendedOracle.h"

namespace {

numtext::SoftExtended operand(const std::uint8_t* data, std::size_t size, std::size_t offset) {
  std::array<unsigned char, 10> bytes{};
  if (size > offset) std::memcpy(bytes.data(), data + offset, std::min<std::size_t>(size - offset, bytes.size()));
  return numtext::SoftExtended::fromBytes(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const softcheck::Op op = softcheck::kAllOps[data[0] % std::size(softcheck::kAllOps)];
  const numtext::SoftExtended a = operand(data, size, 1), b = operand(data, size, 11);
  const softcheck::Outcome got = softcheck::soft(op, a, b);
  const softcheck::Outcome want = softcheck::hardware(op, a, b);
  if (got == want) return 0;
  std::fprintf(stderr, "SoftExtended fault: %s(%s, %s): soft %s, x87 %s\n", softcheck::name(op),
               softcheck::hex(a).c_str(), softcheck::hex(b).c_str(), softcheck::describe(got).c_str(),
               softcheck::describe(want).c_str());
  std::abort();
}

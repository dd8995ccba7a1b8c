// The fingerprint's hash against the examples of FIPS 180-4 and its
// companion test vectors, across block and padding boundaries.
#include <gtest/gtest.h>

#include <string>

#include "Sha256.h"

namespace {

struct HashCase {
  const char* name;
  std::string message;
  const char* digest;
};

TEST(Sha256, KnownDigests) {
  const HashCase cases[] = {
      {"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"Abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"TwoBlocks448Bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"FourBlocks896Bits",
       "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {"MillionA", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const HashCase& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::Sha256 whole;
    whole.update(c.message);
    EXPECT_EQ(whole.hexDigest(), c.digest);
    // Fed in uneven pieces, the same digest.
    testsupport::Sha256 pieces;
    for (std::size_t at = 0, piece = 1; at < c.message.size(); at += piece, piece = piece % 97 + 13) {
      pieces.update(std::string_view(c.message).substr(at, piece));
    }
    EXPECT_EQ(pieces.hexDigest(), c.digest);
  }
}

}  // namespace

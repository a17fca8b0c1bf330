#include <gtest/gtest.h>

#include <string>

#include "protocol/Base64.h"

namespace platform {
namespace {

// RFC 4648's test vectors, each padding, and every byte value; what is not padded base64 of the
// standard alphabet is refused.
TEST(Base64Test, EncodesAndDecodesTheStandardAlphabetWithPadding) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64::Encode(plain), encoded);
        EXPECT_EQ(Base64::Decode(encoded), std::string(plain));
    }
    std::string every;
    for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
    EXPECT_EQ(Base64::Decode(Base64::Encode(every)), every);
    for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "Zg==Zg==", "Zm=v", "-_8="}) {
        EXPECT_FALSE(Base64::Decode(bad)) << bad;
    }
}

}  // namespace
}  // namespace platform

// Video profiles: the game folder's profile, profiles written by the content tool from UTF-8, and the
// texts the writer refuses.
#include "platform/byte_stream.h"
#include "platform/media/video_writer_profile.h"
#include "tests/support/platform/test_env.h"
#include "tools/utf16_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The size passed on is the string's byte count, so zero bytes inside UTF-16 text do not cut it
// short.
bool load(const std::string& bytes, platform::MediaProfile& out, std::string& error) {
    return platform::load_profile_by_data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

// The writer puts a byte-order mark before the text, so the image begins with two bytes that are
// not characters. A refusal is recorded but does not stop the test, and the image is returned all
// the same.
std::string utf16(const std::string& utf8) {
    std::string image, error;
    EXPECT_TRUE(tools::utf16_from_source(utf8, image, error)) << error;
    return image;
}

// The audio stream comes first, so a reader that took the first streamconfig would pick up the
// wrong bit rate. The name holds a two-byte and a four-byte UTF-8 character, which puts a
// surrogate pair ahead of the attributes. Both arguments go in verbatim, so a case can drop or
// break an attribute.
std::string profile_text(const std::string& stream_attrs, const std::string& format_attrs) {
    return "<profile version=\"1\" name=\"Z\xc3\xa9\xf0\x9f\x90\xa7\" description=\"d\">\n"
           "  <streamconfig majortype=\"audio\" bitrate=\"64000\"><audioformat codec=\"X\"/></streamconfig>\n"
           "  <streamconfig " +
           stream_attrs + ">\n    <videoformat " + format_attrs +
           "/>\n  </streamconfig>\n"
           "</profile>\n";
}

const std::string good_stream = "majortype=\"video\" streamnumber=\"2\" bitrate=\"500000\"";
// The codec is in lower case here, while the loaded profile must report it as "WMV2".
const std::string good_format = "codec=\"wmv2\" width=\"640\" height=\"480\" framerate=\"25\"";

TEST(VideoProfile, TheGameFolderProfileIsWmv2At320By240And30FramesASecond) {
    std::ifstream in(test::game_data_dir() + "/320x240.prx", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    platform::MediaProfile p;
    std::string error;
    ASSERT_TRUE(load(bytes.str(), p, error)) << error;
    EXPECT_EQ(p.codec, "WMV2");
    EXPECT_EQ(p.width, 320u);
    EXPECT_EQ(p.height, 240u);
    EXPECT_EQ(p.frame_rate, 30u);
    EXPECT_GT(p.bit_rate, 100000u);
}

TEST(VideoProfile, TheVideoStreamIsFoundAfterOtherStreamsWithOrWithoutAByteOrderMark) {
    // The three forms are the text with its mark, the text without it, and the text followed by a
    // zero character and five more bytes. That last tail also makes the size odd, so it cannot be
    // read as whole 16-bit units.
    const std::string image = utf16(profile_text(good_stream, good_format));
    // After the text: the reader stops at the first zero character.
    for (const std::string& bytes : {image, image.substr(2), image + std::string(2, '\0') + "<junk"}) {
        platform::MediaProfile p;
        std::string error;
        ASSERT_TRUE(load(bytes, p, error)) << error;
        EXPECT_EQ(p.codec, "WMV2");
        EXPECT_EQ(p.width, 640u);
        EXPECT_EQ(p.height, 480u);
        EXPECT_EQ(p.frame_rate, 25u);
        EXPECT_EQ(p.bit_rate, 500000u);
    }
}

struct BadProfile {
    // Used as the test's name, so it must be unique and hold just letters, digits and underscores.
    const char* name;
    std::string text;
};

class VideoProfileRefused : public ::testing::TestWithParam<BadProfile> {};

TEST_P(VideoProfileRefused, WithAReason) {
    platform::MediaProfile p;
    // A marker value: a refused load must not have written the width before it found the fault.
    p.width = 7;
    std::string error;
    EXPECT_FALSE(load(utf16(GetParam().text), p, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(p.width, 7u); // untouched
}

// All of these texts are valid UTF-8, so the refusal must come from the profile reader and not
// from the conversion. In no_bit_rate the audio stream still has 64000, which must not stand in
// for the missing video value. In unterminated_attribute the codec's quote closes just before 320,
// leaving the rest malformed.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoProfileRefused,
    ::testing::Values(
        BadProfile{"not_a_profile", "<settings/>"},
        BadProfile{"no_video_stream", "<profile><streamconfig majortype=\"audio\" bitrate=\"1\"/></profile>"},
        BadProfile{"codec_not_offered",
                   profile_text(good_stream, "codec=\"MP43\" width=\"320\" height=\"240\" framerate=\"30\"")},
        BadProfile{"odd_width",
                   profile_text(good_stream, "codec=\"WMV2\" width=\"321\" height=\"240\" framerate=\"30\"")},
        BadProfile{"huge_height",
                   profile_text(good_stream, "codec=\"WMV2\" width=\"320\" height=\"99999\" framerate=\"30\"")},
        BadProfile{"zero_frame_rate",
                   profile_text(good_stream, "codec=\"WMV2\" width=\"320\" height=\"240\" framerate=\"0\"")},
        BadProfile{"negative_width",
                   profile_text(good_stream, "codec=\"WMV2\" width=\"-320\" height=\"240\" framerate=\"30\"")},
        BadProfile{"no_bit_rate", profile_text("majortype=\"video\"", good_format)},
        BadProfile{"format_outside_the_stream",
                   "<profile><streamconfig majortype=\"video\" bitrate=\"500000\"></streamconfig><videoformat " +
                       good_format + "/></profile>"},
        BadProfile{"unterminated_attribute", profile_text(good_stream, "codec=\"WMV2 width=\"320\"")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16Text, CharactersLineEndsAndRefusedBytes) {
    struct Case {
        const char* name;
        std::string utf8;
        std::vector<uint16_t> units; // after the byte-order mark
    };
    // A lone LF gains a CR, but an existing CR LF is not doubled. The last case is U+1F427: less
    // 0x10000 it is 0xF427, whose upper bits 0x3D and lower ten bits 0x27 give 0xD83D and 0xDC27.
    for (const Case& c : {Case{"line ends become CR LF once", "a\nb\r\nc", {'a', '\r', '\n', 'b', '\r', '\n', 'c'}},
                          Case{"two and three bytes", "\xc3\xa9\xe2\x82\xac", {0x00E9, 0x20AC}},
                          Case{"outside the basic plane", "\xf0\x9f\x90\xa7", {0xD83D, 0xDC27}}}) {
        std::string image = utf16(c.utf8);
        std::vector<uint16_t> want = {0xFEFF};
        want.insert(want.end(), c.units.begin(), c.units.end());
        ByteReader r(image.data(), image.size());
        std::vector<uint16_t> got;
        while (r.remaining() >= 2) got.push_back(r.u16());
        EXPECT_EQ(got, want) << c.name;
        // The loop above leaves a single trailing byte unread, so an odd size has to be caught
        // here.
        EXPECT_EQ(image.size() % 2, 0u) << c.name;
    }
    // In order: a byte UTF-8 never uses, a sequence cut off by the end, an overlong form of '/',
    // an encoded surrogate, and a lead byte followed by something other than a continuation byte.
    for (const char* bad : {"\xff", "a\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xe2\x28\xa1"}) {
        std::string image, error;
        EXPECT_FALSE(tools::utf16_from_source(bad, image, error)) << bad;
        EXPECT_NE(error.find("byte"), std::string::npos);
    }
}

} // namespace

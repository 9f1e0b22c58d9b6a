// Property-list reader: every value kind, both number spellings, and refusal of malformed or truncated text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sprig/PropertyList.h"

namespace {

using sprig::PlistValue;

// Binary mode keeps line endings as they are in the file. A fixture that cannot be opened gives an
// empty string.
std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(RESOURCES_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(PropertyList, ReadsEveryKindOfValue) {
    // The raw string keeps quotes and line breaks as typed, so the base64 inside <data> is
    // surrounded by a newline and spaces, which the reader has to skip.
    const std::string doc = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>name</key><string>spark &amp; glow</string>
  <key>real</key><real>-1.5e1</real>
  <key>int</key><integer>42</integer>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>when</key><date>2024-03-05T10:00:00Z</date>
  <key>bytes</key><data>
    AAEC/w==
  </data>
  <key>list</key><array><integer>1</integer><string>two</string><dict/></array>
  <key>inner</key><dict><key>x</key><real>3</real></dict>
</dict></plist>)";
    std::string error;
    const auto root = sprig::parsePropertyList(doc, error);
    ASSERT_TRUE(root) << error;
    ASSERT_EQ(root->kind(), PlistValue::Kind::Dict);
    EXPECT_EQ(root->find("name")->asString(), "spark & glow");
    EXPECT_DOUBLE_EQ(root->find("real")->asDouble(), -15.0);
    // Integers and reals read either way.
    EXPECT_DOUBLE_EQ(root->find("int")->asDouble(), 42.0);
    // The exponent form -1.5e1 is -15 exactly, so reading it as an integer loses nothing.
    EXPECT_EQ(root->find("real")->asInteger(), -15);
    EXPECT_DOUBLE_EQ(root->find("yes")->asDouble(), 1.0);
    EXPECT_EQ(root->find("no")->kind(), PlistValue::Kind::Bool);
    EXPECT_EQ(root->find("when")->asString(), "2024-03-05T10:00:00Z");
    // AAEC holds the bytes 0, 1, 2. In /w== the two padding signs leave one byte: / is 63 and w is
    // 48, so 63 * 4 + 48 / 16 = 255.
    EXPECT_EQ(root->find("bytes")->asData(), (std::vector<std::uint8_t>{0, 1, 2, 255}));
    // The empty <dict/> at the end counts as an element, which makes three.
    ASSERT_EQ(root->find("list")->asArray().size(), 3u);
    EXPECT_EQ(root->find("list")->asArray()[1].asString(), "two");
    EXPECT_DOUBLE_EQ(root->find("inner")->find("x")->asDouble(), 3.0);
    EXPECT_EQ(root->find("missing"), nullptr);
    EXPECT_DOUBLE_EQ(root->find("name")->asDouble(7.0), 7.0);  // not a number: the fallback
}

TEST(PropertyList, RefusesMalformedDocuments) {
    // 200 arrays, opened and closed in balance, so the XML itself is well formed and only the
    // nesting depth can be refused.
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<array>";
    for (int i = 0; i < 200; ++i) deep += "</array>";
    // Each pair is a document and a piece of the message it must give. The values nan and 12x are
    // there because C's number functions accept the first and read 12 from the second, so a reader
    // relying on them alone would let both through.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<plist><dict><key>a</key></dict></plist>", "has no value"},
        {"<plist><dict><real>1</real></dict></plist>", "without a <key>"},
        {"<plist><dict><key>a</key><key>b</key><real>1</real></dict></plist>", "has no value"},
        {"<plist><dict><key>a</key><real>fast</real></dict></plist>", "<real>"},
        {"<plist><dict><key>a</key><real>nan</real></dict></plist>", "<real>"},
        {"<plist><dict><key>a</key><integer>12x</integer></dict></plist>", "<integer>"},
        {"<plist><dict><key>a</key><data>**</data></dict></plist>", "base64"},
        {"<plist><dict><key>a</key><blob/></dict></plist>", "unknown element"},
        {"<plist><dict/><dict/></plist>", "more than one"},
        {"<plist></plist>", "empty"},
        {"<plist>" + deep + "</plist>", "deeply"},
        {"<plist><dict>", "not valid XML"},
        {"", "not valid XML"},
    };
    for (const auto& [doc, expect] : cases) {
        // Declared inside the loop so that a message left by one document cannot satisfy the check
        // for the next.
        std::string error;
        EXPECT_FALSE(sprig::parsePropertyList(doc, error)) << doc.substr(0, 60);
        // Checking the message as well as the refusal shows that the document failed for the
        // intended reason and not for some other slip in its text.
        EXPECT_NE(error.find(expect), std::string::npos) << doc.substr(0, 60) << ": " << error;
    }
}

TEST(PropertyList, TruncatedFilesAreRefusedAtEveryLength) {
    const std::string whole = readFixture("effects/embedded.plist");
    // Cuts stop just before the last closing tag, since a cut after it could drop nothing but
    // trailing white space and leave a complete document.
    const std::size_t closing = whole.rfind("</plist>");
    // The lengths run from 0, the empty text, to closing - 1, so cuts fall inside tags, keys and
    // values as well as between them.
    for (std::size_t n = 0; n < closing; ++n) {
        std::string error;
        EXPECT_FALSE(sprig::parsePropertyList(whole.substr(0, n), error)) << "cut at " << n;
    }
}

}  // namespace

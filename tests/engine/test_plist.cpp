// Property lists: XML and binary documents read whole, malformed ones refused with a message.
#include <gtest/gtest.h>
#include <pthread.h>

#include <optional>
#include <vector>

#include "TestData.h"
#include "engine/backend/base.h"
#include "engine/base.h"
#include "engine/files.h"
#include "engine/plist.h"

using pe::PlistValue;

namespace {

// One line per value, so two trees compare as strings and a difference reads plainly.
std::string show(const PlistValue& v) {
  struct Visit {
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int64_t i) const { return "int " + std::to_string(i); }
    std::string operator()(double d) const { return "real " + std::to_string(d); }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(const pe::PlistArray& a) const {
      std::string out = "[";
      for (const auto& item : a) out += show(item) + ", ";
      return out + "]";
    }
    std::string operator()(const pe::PlistDict& d) const {
      std::string out = "{";
      for (const auto& [k, item] : d) out += k + ": " + show(item) + ", ";
      return out + "}";
    }
  };
  return std::visit(Visit{}, v.v);
}

const char* const kSampleShown =
    "{count: int 3, empty_dict: {}, empty_list: [], list: [int 1, \"two\", real 3.000000, [true, "
    "], ], name: \"panda\", negative: int -17, nested: {inner: {deep: \"yes\", }, }, off: false, "
    "on: true, ratio: real 0.500000, text: \"日本語 & <escaped>\", }";

TEST(Plist, ReadsEveryKindFromXml) {
  std::string error;
  auto v = pe::parsePlist(testdata::read("sample.plist"), error);
  ASSERT_TRUE(v) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(show(*v), kSampleShown);
  const pe::PlistDict& d = *v->dict();
  EXPECT_EQ(d.at("count").number(), 3.0);
  EXPECT_EQ(d.at("ratio").number(), 0.5);
  EXPECT_EQ(d.at("on").boolean(), true);
  EXPECT_FALSE(d.at("name").number());
  EXPECT_FALSE(d.at("count").boolean());
  EXPECT_TRUE(d.at("list").isArray());
  EXPECT_TRUE(d.at("name").isString());
}

TEST(Plist, BinaryDocumentReadsTheSameAsXml) {
  std::string error;
  auto v = pe::parsePlist(testdata::read("sample_binary.plist"), error);
  ASSERT_TRUE(v) << error;
  EXPECT_EQ(show(*v), kSampleShown);
}

TEST(Plist, DatesAndDataReadAsEmptyValues) {
  std::string error;
  auto v = pe::parsePlist(
      "<plist><dict><key>when</key><date>2020-01-02T03:04:05Z</date><key>blob</key>"
      "<data>AAEC</data><key>n</key><integer>1</integer></dict></plist>",
      error);
  ASSERT_TRUE(v) << error;
  EXPECT_EQ(show(*v), "{blob: none, n: int 1, when: none, }");
}

TEST(Plist, MalformedDocumentsAreRefusedWithAMessage) {
  const std::string bad[] = {
      "",
      "garbage",
      "{}",
      std::string("\0\0\0\0", 4),
      "<?xml version=\"1.0\"?>",
      "<plist>",
      "<plist></plist>",
      "<plist><dict><integer>3</integer></dict></plist>",  // value without a key
      "<plist><array><string>x</array></plist>",
      "<plist><dict></array></plist>",
      "<plist><string>unterminated</plist>",
      "<plist><dict><key>a</key><string>x</string>",
      "<plist><unknown/></plist>",
      "<plist><string>&bogus;</string></plist>",
      "bplist00",
      "bplist00" + std::string(40, 'z'),
  };
  for (const std::string& doc : bad) {
    SCOPED_TRACE("document: " + doc);
    std::string error;
    EXPECT_FALSE(pe::parsePlist(doc, error));
    EXPECT_FALSE(error.empty());
  }
}

// Every cut of a document before its root closes is refused whole, never read in part.
TEST(Plist, TruncatedDocumentsAreRefusedWhole) {
  for (const char* file : {"sample.plist", "sample_binary.plist"}) {
    std::string doc = testdata::read(file);
    bool binary = doc.rfind("bplist", 0) == 0;
    size_t rootClosed = binary ? doc.size() : doc.rfind("</dict>");
    ASSERT_NE(rootClosed, std::string::npos);
    for (size_t n = 0; n < rootClosed; ++n) {
      std::string error;
      auto v = pe::parsePlist(doc.substr(0, n), error);
      EXPECT_FALSE(v) << file << " cut at " << n << " read as " << show(*v);
      EXPECT_FALSE(error.empty());
    }
  }
}

// A damaged offset table makes the binary reader give a key whose length disagrees with its
// text; the library's own accessors abort on such keys, so reading must not reach them.
TEST(Plist, ADamagedBinaryKeyNeverAbortsTheReader) {
  std::string error;
  auto v = pe::parsePlist(testdata::read("bad_key_length.bplist"), error);
  if (v) {
    EXPECT_TRUE(v->isDict());
  } else {
    EXPECT_FALSE(error.empty());
  }
}

TEST(Plist, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  std::string doc = "<plist>";
  for (int i = 0; i < 5000; ++i) doc += "<array>";
  for (int i = 0; i < 5000; ++i) doc += "</array>";
  doc += "</plist>";
  std::string error;
  EXPECT_FALSE(pe::parsePlist(doc, error));
  EXPECT_FALSE(error.empty());

  std::string fine = "<plist>";
  for (int i = 0; i < 50; ++i) fine += "<array>";
  for (int i = 0; i < 50; ++i) fine += "</array>";
  fine += "</plist>";
  EXPECT_TRUE(pe::parsePlist(fine, error)) << error;
}

// ---- Deep and huge documents ----

// A binary list of the given objects (each its bytes, references of two bytes), the first the top.
std::string binaryList(const std::vector<std::string>& objects) {
  std::string out = "bplist00";
  std::vector<uint32_t> offsets;
  for (const std::string& o : objects) {
    offsets.push_back(uint32_t(out.size()));
    out += o;
  }
  uint64_t table = out.size();
  for (uint32_t at : offsets) {
    for (int k = 3; k >= 0; --k) out += char(at >> (8 * k));
  }
  std::string trailer(32, '\0');
  trailer[6] = 4;  // offsets of four bytes
  trailer[7] = 2;  // references of two
  for (int k = 0; k < 8; ++k) {
    trailer[size_t(8 + k)] = char(uint64_t(objects.size()) >> (8 * (7 - k)));
    trailer[size_t(24 + k)] = char(table >> (8 * (7 - k)));
  }
  return out + trailer;
}

// An array holding `refs` (0xA0 | count, then each reference), or an empty one.
std::string arrayOf(std::vector<uint16_t> refs) {
  std::string o(1, char(0xA0 | refs.size()));
  for (uint16_t r : refs) {
    o += char(r >> 8);
    o += char(r & 0xFF);
  }
  return o;
}

// `levels` arrays each inside the one before; `twice`: each holds the next two times over, a
// tree of 2^levels values from a few hundred bytes.
std::string nestedBinary(int levels, bool twice = false) {
  std::vector<std::string> objects;
  for (int k = 0; k + 1 < levels; ++k) {
    uint16_t next = uint16_t(k + 1);
    objects.push_back(twice ? arrayOf({next, next}) : arrayOf({next}));
  }
  objects.push_back(arrayOf({}));
  return binaryList(objects);
}

std::string nestedXml(int levels, const std::string& open = "<array>") {
  std::string doc = "<plist>";
  for (int k = 0; k < levels; ++k) doc += open;
  for (int k = 0; k < levels; ++k) doc += "</array>";
  return doc + "</plist>";
}

// Parses on a thread with a phone's stack of 1 MB: a document that sends the library deeper
// than that ends the whole test program here.
struct SmallStackParse {
  const std::string* doc;
  std::optional<PlistValue> value;
  std::string error;
};

std::optional<PlistValue> parseOnSmallStack(const std::string& doc, std::string& error) {
  SmallStackParse job{&doc, std::nullopt, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1 << 20);
  pthread_t thread;
  auto run = [](void* p) -> void* {
    auto* j = static_cast<SmallStackParse*>(p);
    j->value = pe::parsePlist(*j->doc, j->error);
    return nullptr;
  };
  EXPECT_EQ(pthread_create(&thread, &attr, run, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  error = job.error;
  return std::move(job.value);
}

// The library recurses as deep as a document nests (30 000 levels overflow a 1 MB stack) and
// builds a repeated binary object anew each time it is named (370 bytes took 7 GB): such
// documents are refused from their bytes, before the library reads them.
TEST(Plist, DeepOrHugeDocumentsAreRefusedBeforeTheLibraryReadsThem) {
  struct Case {
    const char* what;
    std::string doc;
    const char* why;
  };
  const Case cases[] = {
      {"XML 200 000 deep (3 MB)", nestedXml(200000), "nested more than 256 levels deep"},
      {"XML 30 000 deep, tags with attributes", nestedXml(30000, "<array\n a=\"/>\">"),
       "nested more than 256 levels deep"},
      {"XML 30 000 deep, never closed", nestedXml(30000).substr(0, 7 + 7 * 30000),
       "nested more than 256 levels deep"},
      {"binary 16 000 deep", nestedBinary(16000), "nested more than 256 levels deep"},
      {"binary 257 deep", nestedBinary(257), "nested more than 256 levels deep"},
      {"binary naming each object twice, 2^20 values", nestedBinary(20, true),
       "more than 131072 values"},
      {"binary holding itself", binaryList({arrayOf({0})}), "an object holds itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(parseOnSmallStack(c.doc, error));
    EXPECT_EQ(error, c.why);
  }
}

// What a real document may hold still reads: 256 levels, repeats within the limit, and array
// tags inside comments, CDATA and declarations, which open nothing.
TEST(Plist, NestingUpToTheLimitAndTagsInTextStillRead) {
  std::string skipped;
  for (int k = 0; k < 300; ++k) skipped += "<array>";
  const std::string fine[] = {
      nestedXml(256),
      nestedXml(256, "<array >"),
      nestedBinary(256),
      nestedBinary(16, true),
      "<?xml version=\"1.0\"?><!DOCTYPE plist><plist><!-- " + skipped + " --><array><string>" +
          "<![CDATA[" + skipped + "]]></string><array/><dict /></array></plist>",
  };
  for (const std::string& doc : fine) {
    SCOPED_TRACE(doc.substr(0, 60));
    std::string error;
    EXPECT_TRUE(parseOnSmallStack(doc, error)) << error;
  }
}

class PlistFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = pe::FileUtils::getInstance().getResourceRoot();
    pe::FileUtils::getInstance().setResourceRoot(PANDA_TEST_DATA);
    pe::setLogSink([this](const std::string& line) { logs_.push_back(line); });
  }
  void TearDown() override {
    pe::setLogSink({});
    pe::FileUtils::getInstance().setResourceRoot(saved_);
  }
  std::string saved_;
  std::vector<std::string> logs_;
};

TEST_F(PlistFileTest, LoadsAResourceFile) {
  auto v = pe::loadPlist("sample.plist");
  ASSERT_TRUE(v);
  EXPECT_EQ(show(*v), kSampleShown);
  EXPECT_TRUE(logs_.empty());
}

TEST_F(PlistFileTest, AMissingOrMalformedFileIsLoggedByName) {
  EXPECT_FALSE(pe::loadPlist("no_such_file.plist"));
  ASSERT_FALSE(logs_.empty());
  EXPECT_NE(logs_.back().find("no_such_file.plist"), std::string::npos) << logs_.back();

  logs_.clear();
  EXPECT_FALSE(pe::loadPlist("particle_dot.png"));  // a picture is not a property list
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("particle_dot.png"), std::string::npos) << logs_[0];
  EXPECT_NE(logs_[0].find("malformed"), std::string::npos) << logs_[0];
}

}  // namespace

// References: local and data references, url() wrapping, and written texts.
#include <gtest/gtest.h>

#include <optional>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/IRI.h"

namespace bvx::svg {
namespace {

// Checks that references are read from attribute texts, written back and compared, using this
// helper to build the expected data references. An href text gives either a local reference or a
// data reference; other texts, web addresses and file names included, give nothing. Writing
// normalises a data reference, so the tests require a stable result: the written text reads back
// to the same value. Parameter order survives writing but plays no part in equality or hashing.
IRI data(std::string type, std::string subtype, IRI::Parameters parameters, bool base64,
         std::string text) {
  return IRI(IRI::Data{std::move(type), std::move(subtype), std::move(parameters), base64,
                       std::move(text)});
}

TEST(IRITest, ReadsLocalAndDataReferences) {
  struct Case {
    const char* text;
    std::optional<IRI> expected;
  };
  // A local reference takes what follows the last #, so #a#b gives b. In data references spaces
  // vanish from the content, the type keeps its letter case, a repeated parameter keeps its last
  // value, and a piece without = is dropped. The content starts at the first comma and may itself
  // contain semicolons and commas. A reference without any semicolon before the comma is refused.
  const Case cases[] = {
      {"#layer1", IRI::local("layer1")},
      {"#a#b", IRI::local("b")},
      {"#", IRI::local("")},
      {" #a", std::nullopt},
      {"images/a.png", std::nullopt},
      {"https://example.org/a.png", std::nullopt},
      {"data:image/png;base64,AA AA", data("image", "png", {}, true, "AAAA")},
      {"DATA:Image/PNG;base64,AAAA", data("Image", "PNG", {}, true, "AAAA")},
      {"data:text/plain;charset=utf-8,hello world",
       data("text", "plain", {{"charset", "utf-8"}}, false, "helloworld")},
      // clang-format off
      {"data:text/plain;a=1;a=2;flag,x", data("text", "plain", {{"a", "2"}}, false, "x")},
      {"data:text/plain;=v;k=,x;y,z", data("text", "plain", {{"", "v"}, {"k", ""}}, false, "x;y,z")},
      {"data:image/png,AAAA", std::nullopt},
      {"data:image;base64,AAAA", std::nullopt},
      {"data:image/png;base64", std::nullopt},
      // clang-format on
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IRI::fromHref(c.text), c.expected) << c.text;
  }
}

// The wrapper is recognised in any letter case and with a space before the parenthesis. Its
// closing parenthesis is the last one, so #a(b) survives whole.
TEST(IRITest, UrlWrappingIsNeitherTrimmedNorUnquoted) {
  EXPECT_EQ(IRI::read("url(#p1)"), IRI::local("p1"));
  EXPECT_EQ(IRI::read("URL (#p1)"), IRI::local("p1"));
  EXPECT_EQ(IRI::read("#p1"), IRI::local("p1"));
  EXPECT_EQ(IRI::read("url( #p1 )"), std::nullopt);
  EXPECT_EQ(IRI::read("url('#p1')"), std::nullopt);
  EXPECT_EQ(IRI::read("url(#a(b))"), IRI::local("a(b)"));
}

TEST(IRITest, WritesEveryReferenceSoThatItReadsBack) {
  struct Case {
    IRI iri;
    const char* text;
  };
  const Case cases[] = {
      {IRI::local("layer1"), "#layer1"},
      {data("image", "png", {}, true, "AAAA"), "data:image/png;base64,AAAA"},
      {data("text", "plain", {{"charset", "utf-8"}}, false, "helloworld"),
       "data:text/plain;charset=utf-8,helloworld"},
      // Parameters in the order given; base64 after them.
      {data("a", "b", {{"z", "1"}, {"m", "2"}}, true, "x"), "data:a/b;z=1;m=2;base64,x"},
      // Without parameters and base64 the ";" stays, or the text would not read back.
      {data("image", "png", {}, false, "AAAA"), "data:image/png;,AAAA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.iri.description(), c.text);
    EXPECT_EQ(IRI::fromHref(c.text), c.iri) << c.text;
  }
  // Absolute and relative references are only written here, since the reader accepts neither form.
  // Their parts are simply joined, so each has to bring its own punctuation, such as the colon
  // before the port.
  const IRI absolute(IRI::Absolute{"https:", "//example.org", ":8080", "/a.png", "?q=1", "#f"});
  EXPECT_EQ(absolute.description(), "https://example.org:8080/a.png?q=1#f");
  EXPECT_EQ(IRI(IRI::Relative{"a.png", "?q", "#f"}).description(), "a.png?q#f");
}

// What a document holds comes back out as it was: the parameters in their order, and the
// base64 flag only where the text has it, as the last piece before the ",".
TEST(IRITest, DataReferencesAreWrittenBackAsRead) {
  struct Case {
    const char* text;
    bool base64;
    const char* written;
  };
  // The flag counts only as a complete last piece: k=base64, xbase64 and a base64 followed by
  // another semicolon do not set it. A repeated key keeps its first position but takes its last
  // value, so z=1;a=2;z=3 is written as z=3;a=2.
  const Case cases[] = {
      {"data:image/svg+xml;name=logo-base64;charset=utf-8,PHN2Zz4=", false,
       "data:image/svg+xml;name=logo-base64;charset=utf-8,PHN2Zz4="},
      {"data:/;=base64;,", false, "data:/;=base64,"},
      {"data:t/s;k=base64,d", false, "data:t/s;k=base64,d"},
      {"data:t/s;base64=yes,d", false, "data:t/s;base64=yes,d"},
      {"data:t/s;xbase64,d", false, "data:t/s;,d"},
      {"data:t/s;base64;,d", false, "data:t/s;,d"},
      {"data:t/s;base64;k=v,d", false, "data:t/s;k=v,d"},
      {"data:text/plain;charset=utf-8;name=a;base64,SGVsbG8=", true,
       "data:text/plain;charset=utf-8;name=a;base64,SGVsbG8="},
      {"data:t/s;z=1;a=2;z=3;flag;base64,d", true, "data:t/s;z=3;a=2;base64,d"},
  };
  for (const Case& c : cases) {
    const std::optional<IRI> read = IRI::fromHref(c.text);
    // This must be an assertion that ends the test, because the lines below dereference the
    // result.
    ASSERT_TRUE(read) << c.text;
    EXPECT_EQ(std::get<IRI::Data>(read->value()).base64, c.base64) << c.text;
    EXPECT_EQ(read->description(), c.written) << c.text;
    EXPECT_EQ(IRI::fromHref(c.written), read) << c.text;
    EXPECT_EQ(IRI::fromHref(c.written)->description(), c.written) << c.text;
  }
}

// The two texts list the same parameters in opposite order, so the hash must not depend on order
// either. A differing value or a missing parameter is enough to make them unequal.
TEST(IRITest, ParameterMapsCompareAndHashAsWholes) {
  const IRI a = *IRI::fromHref("data:t/s;x=1;y=2,d");
  const IRI b = *IRI::fromHref("data:t/s;y=2;x=1,d");
  EXPECT_EQ(a, b);
  EXPECT_EQ(Hash()(a), Hash()(b));
  EXPECT_NE(a, *IRI::fromHref("data:t/s;x=1;y=3,d"));
  EXPECT_NE(a, *IRI::fromHref("data:t/s;x=1,d"));
  // Both point at a fragment named a, but they are different forms of reference and therefore
  // unequal.
  EXPECT_NE(IRI::local("a"), IRI(IRI::Relative{"", "", "a"}));
}

}  // namespace
}  // namespace bvx::svg

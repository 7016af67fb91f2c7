// References: local and data references, url() wrapping, and written texts.
#include <gtest/gtest.h>

#include <optional>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/IRI.h"

namespace bvx::svg {
namespace {

IRI data(std::string type, std::string subtype, std::map<std::string, std::string> parameters,
         bool base64, std::string text) {
  return IRI(IRI::Data{std::move(type), std::move(subtype), std::move(parameters), base64,
                       std::move(text)});
}

TEST(IRITest, ReadsLocalAndDataReferences) {
  struct Case {
    const char* text;
    std::optional<IRI> expected;
  };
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
      // Parameters in key order; base64 after them.
      {data("a", "b", {{"z", "1"}, {"m", "2"}}, true, "x"), "data:a/b;m=2;z=1;base64,x"},
      // Without parameters and base64 the ";" stays, or the text would not read back.
      {data("image", "png", {}, false, "AAAA"), "data:image/png;,AAAA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.iri.description(), c.text);
    EXPECT_EQ(IRI::fromHref(c.text), c.iri) << c.text;
  }
  const IRI absolute(IRI::Absolute{"https:", "//example.org", ":8080", "/a.png", "?q=1", "#f"});
  EXPECT_EQ(absolute.description(), "https://example.org:8080/a.png?q=1#f");
  EXPECT_EQ(IRI(IRI::Relative{"a.png", "?q", "#f"}).description(), "a.png?q#f");
}

TEST(IRITest, ParameterMapsCompareAndHashAsWholes) {
  const IRI a = *IRI::fromHref("data:t/s;x=1;y=2,d");
  const IRI b = *IRI::fromHref("data:t/s;y=2;x=1,d");
  EXPECT_EQ(a, b);
  EXPECT_EQ(Hash()(a), Hash()(b));
  EXPECT_NE(IRI::local("a"), IRI(IRI::Relative{"", "", "a"}));
}

}  // namespace
}  // namespace bvx::svg

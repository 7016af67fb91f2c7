// Parse, serialize, parse: over a corpus of documents the second tree equals the first,
// and writing it again gives the same text, which libxml2 reads as well-formed XML.
#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/Parser.h"

namespace bvx::svg {
namespace {

// Fixture files are read from disk, parsed, written and parsed again. The trees are compared with
// each other and the second text with the first written one. The source text itself is not
// compared, since writing puts a document into a form of its own, for example with shapes turned
// into paths. A second test pins details of two fixtures, which a round trip alone could not show:
// content dropped by the first parse would be missing from both trees.
std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool wellFormed(const std::string& document) {
  // The flags keep the check off the network and stop libxml2 from printing, so a malformed text
  // shows up only as a null document.
  xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr,
                                nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  xmlFreeDoc(doc);
  return doc != nullptr;
}

TEST(ParserRoundTripTest, FixturesParseSerializeAndParseToTheSameTree) {
  int documents = 0;
  for (const auto& entry : std::filesystem::directory_iterator(BVX_SVG_FIXTURES)) {
    if (entry.path().extension() != ".svg") continue;
    ++documents;
    const std::string name = entry.path().filename().string();
    const Parser::Result first = Parser::parse(contentsOf(entry.path()));
    // An assertion and not an expectation, because taking the wrong alternative on the next line
    // would throw.
    ASSERT_TRUE(std::holds_alternative<Element::SVG>(first)) << name;
    const Element tree = std::get<Element::SVG>(first);
    // An empty tree would pass all the checks below without proving anything.
    EXPECT_FALSE(tree.subElements().empty()) << name;

    const std::string written = tree.serialize();
    EXPECT_TRUE(wellFormed(written)) << name;
    const Parser::Result second = Parser::parse(written);
    ASSERT_TRUE(std::holds_alternative<Element::SVG>(second)) << name << "\n" << written;
    const Element again = std::get<Element::SVG>(second);
    EXPECT_EQ(again, tree) << name << "\n" << written;
    EXPECT_EQ(Hash()(again), Hash()(tree)) << name;
    EXPECT_EQ(again.serialize(), written) << name;
  }
  // Without this, a folder with no matching file would pass after zero rounds of the loop.
  EXPECT_GE(documents, 1);
}

TEST(ParserRoundTripTest, WhatTheFixturesHold) {
  const Element::SVG exported = std::get<Element::SVG>(
      Parser::parse(contentsOf(std::filesystem::path(BVX_SVG_FIXTURES) / "exported.svg")));
  // Transparent elements vanish; the rectangles inside clipPath and a join the group.
  ASSERT_EQ(exported.elements.size(), 1u);
  const ElementList& layer = exported.elements[0].subElements();
  ASSERT_EQ(layer.size(), 3u);
  EXPECT_EQ(layer[0].kind(), Element::Kind::path);
  EXPECT_EQ(exported.viewBox, (ViewBox{0, 0, 612, 792}));
  // Lengths compare by unit, so this also shows that the pixel unit was kept; a plain zero would
  // not be equal.
  EXPECT_EQ(exported.x, Length::absolute(0, Length::AbsoluteUnit::pixels));

  const Element::SVG texts = std::get<Element::SVG>(
      Parser::parse(contentsOf(std::filesystem::path(BVX_SVG_FIXTURES) / "text-and-images.svg")));
  EXPECT_EQ(texts.elements[0].as<Element::Text>()->text,
            UnicodeText("Caf\u00e9 & cr\u00e8me br\u00fbl\u00e9e <chaude>"));
  EXPECT_EQ(texts.elements[1].as<Element::Text>()->text, UnicodeText("spaced words"));
  const auto* data = std::get_if<IRI::Data>(&texts.elements[4].as<Element::Image>()->href.value());
  // The pointer is null when the reference holds something other than data, so the test stops
  // before it is used.
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->parameters, (IRI::Parameters{{"charset", "utf-8"}, {"name", "a"}}));
  EXPECT_TRUE(data->base64);
}

}  // namespace
}  // namespace bvx::svg

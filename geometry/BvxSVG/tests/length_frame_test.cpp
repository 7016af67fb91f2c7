// The parser follows length frames down the open containers instead of whole traversal
// environments: at every element, the frame it computes must be exactly the length part
// of the environment a walk of the finished tree gives that element.
#include <gtest/gtest.h>

#include <string>

#include "BvxSVG/ElementEnvironment.h"
#include "BvxSVG/LengthFrame.h"
#include "ParserTestSupport.h"

namespace bvx::svg {
namespace {

using Environment = Element::Environment;

// Two ways of working out lengths are checked against each other on parsed trees. The recursion
// carries a whole environment and a length frame side by side from the root down, derives both for
// the element at hand, and compares the frame with the one taken from the environment. It then
// hands both on to the children. The comparison only means something if the two start out equal,
// which the first test pins before the table of documents is walked.
void expectFramesFollowTheWalk(const Element& element, const Environment& in,
                               const LengthFrame& outer) {
  const Environment own = element.ownEnvironment(in);
  const LengthFrame frame = outer.inside(element);
  EXPECT_EQ(frame, LengthFrame::of(own)) << element.shortDescription();
  const ElementList& children = element.subElements();
  for (std::size_t index = 0; index < children.size(); ++index) {
    // The environment is derived for each child by its index, while one frame serves all the
    // children, so a frame must not depend on a child's place among its siblings.
    expectFramesFollowTheWalk(children[index], own.childEnvironment(static_cast<int>(index)),
                              frame);
  }
}

TEST(LengthFrameTest, TheWalksStartIsTheDefaultFrame) {
  EXPECT_EQ(LengthFrame{}, LengthFrame::of(Environment::withViewport(Environment::Viewport::zero)));
}

TEST(LengthFrameTest, FramesEqualTheWalksEnvironmentsAtEveryElement) {
  struct Case {
    const char* name;
    std::string document;
  };
  const std::string open = "<svg xmlns=\"http://www.w3.org/2000/svg\" ";
  const Case cases[] = {
      {"absolute root",
       open + "width=\"300\" height=\"150\"><rect width=\"50%\" height=\"1em\"/></svg>"},
      {"relative root",
       open + "width=\"80%\" height=\"2em\" font-size=\"7\"><circle r=\"10%\"/></svg>"},
      {"nested viewports with view boxes",
       open + "width=\"640\" height=\"480\" viewBox=\"0 0 64 48\"><g font-size=\"150%\">"
              "<svg x=\"1ex\" width=\"25%\" height=\"3em\" viewBox=\"1 2 3 4\"><ellipse rx=\"2ex\" "
              "ry=\"5%\"/>"
              "<g font-size=\"0.5em\"><line x2=\"3em\" y2=\"10%\"/></g></svg></g></svg>"},
      {"pattern and definitions",
       open + "width=\"1e7\" height=\"0.01\"><defs font-size=\"2em\"><pattern width=\"33%\" "
              "height=\"2ex\" "
              "font-size=\"12.5\"><rect x=\"1em\" width=\"50%\" height=\"50%\" "
              "rx=\"1ex\"/></pattern></defs>"
              "<text font-size=\"3em\">t</text><image width=\"10%\" height=\"1\"/></svg>"},
      {"unreadable sizes fall back", open + "width=\"wide\" height=\"-4\" font-size=\"big\"><g "
                                            "font-size=\"-2em\"><rect width=\"1em\"/></g></svg>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Element root = test::root(c.document);
    // Both arguments stand for the same zero viewport, so a mismatch comes from a step down the
    // tree and not from the start. The message then names the element and the trace names the
    // case.
    expectFramesFollowTheWalk(root, Environment::withViewport(Environment::Viewport::zero),
                              LengthFrame{});
  }
}

}  // namespace
}  // namespace bvx::svg

// Reading and changing trees by index path; every path that leaves the tree is refused
// before anything changes.
#include <gtest/gtest.h>

#include <vector>

#include "BvxPrimitive/Error.h"
#include "BvxSVG/Element.h"
#include "ElementTestSupport.h"

namespace bvx::svg {
namespace {

using namespace test;
using Path = std::vector<int>;

// Reading and replacing accept the empty path, and replace hands back the whole former tree.
// Inserting and removing refuse it, as the cases at the end of this file show.
TEST(ElementMutabilityTest, TheEmptyPathIsTheElementItself) {
  Element root = svg({path("a")});
  EXPECT_EQ(root.element(Path{}), root);
  const Element former = root.replace(Path{}, group());
  EXPECT_EQ(former, svg({path("a")}));
  EXPECT_EQ(root, group());
}

TEST(ElementMutabilityTest, LeavesHaveNoChildrenAndTakeNone) {
  // Taken by value so that each leaf can be changed; the loop's list itself is constant.
  for (Element leaf : {path("a"), text("t"), image()}) {
    EXPECT_TRUE(leaf.subElements().empty());
    const Element before = leaf;
    // Writing an empty list to a leaf is accepted and does nothing, so code can write back the
    // children it read from an element without checking its kind. Only a list with elements is
    // refused.
    leaf.setSubElements(ElementList());
    EXPECT_EQ(leaf, before);
    EXPECT_THROW(leaf.setSubElements(ElementList{path("b")}), PreconditionError);
    EXPECT_EQ(leaf, before);
  }
  Element leaf = path("", "p1");
  try {
    leaf.setSubElements(ElementList{path("b")});
    FAIL();
  } catch (const PreconditionError& error) {
    // The message quotes the start tag with its attributes, so the id tells the reader which
    // element was meant.
    EXPECT_STREQ(error.what(),
                 "Attempted to set sub-elements of non-container element <path id=\"p1\">");
  }
}

// The transform and tool are set as well as the children because a setter that rebuilt the payload
// from the list alone would lose them.
TEST(ElementMutabilityTest, WritingChildrenKeepsTheOtherFields) {
  Element::Group payload;
  payload.core.id = UnicodeText("g");
  payload.transform = Transform::scale(2);
  payload.tool = Tool::pen;
  payload.elements = ElementList{path("a")};
  Element element = payload;
  element.setSubElements(ElementList{path("b"), path("c")});
  const Element::Group& changed = *element.as<Element::Group>();
  EXPECT_EQ(changed.core.id, UnicodeText("g"));
  EXPECT_EQ(changed.transform, Transform::scale(2));
  EXPECT_EQ(changed.tool, Tool::pen);
  EXPECT_EQ(changed.elements.size(), 2u);
  element.setSubElements(ElementList());
  EXPECT_TRUE(element.subElements().empty());
}

// Each path is read in the tree the earlier insertions left. The root starts with 4 children, so 4
// equals the count and appends. "first" at 0 then shifts the rest by one: the group moves to 2,
// the definitions to 3 and the pattern to 4, which are the positions used next. Reordering these
// calls would change the result.
TEST(ElementMutabilityTest, InsertionPlacesTheElementAtItsPath) {
  Element root = svg({path("a"), group({path("g0")}), definitions(), pattern()});
  root.insert(path("last"), Path{4});
  root.insert(path("first"), Path{0});
  root.insert(path("inner"), Path{2, 1});
  root.insert(path("in defs"), Path{3, 0});
  root.insert(path("in pattern"), Path{4, 0});
  EXPECT_EQ(root,
            svg({path("first"), path("a"), group({path("g0"), path("inner")}),
                 definitions({path("in defs")}), pattern({path("in pattern")}), path("last")}));
}

TEST(ElementMutabilityTest, RemovalAndReplacementReturnWhatStoodThere) {
  Element root = svg({path("a"), group({path("g0")}), path("c")});
  const Element removed = root.remove(Path{1});
  EXPECT_EQ(removed, group({path("g0")}));
  // Removal closes the gap, so "c" moves from position 2 to 1, and a path held from before may now
  // name another element.
  EXPECT_EQ(root.element(Path{1}), path("c"));
  const Element before = root.element(Path{0});
  const Element replaced = root.replace(Path{0}, text("t"));
  EXPECT_EQ(replaced, before);
  EXPECT_EQ(root.element(Path{0}), text("t"));
  Element copy = root.element(Path{0});
  // What element() returned is changed here as a copy; the tree must not see it.
  copy.as<Element::Text>()->text = "changed";
  EXPECT_EQ(root.element(Path{0}), text("t"));
}

TEST(ElementMutabilityTest, PathsOutsideTheTreeChangeNothing) {
  const Element original = svg({path("a"), group({path("g0")}), text("t")});
  Element root = original;
  struct Case {
    const char* what;
    std::function<void(Element&)> operation;
    const char* message;
  };
  // An insertion may name the position just after the last child, so with 3 children 4 is the
  // first one refused, while reading, writing, removing and replacing already refuse 3. The texts
  // are compared whole, so the wording and the counts belong to the contract.
  const Case cases[] = {
      {"insert past the end", [](Element& e) { e.insert(path("x"), Path{4}); },
       "Index path of an insertion indexed position 4 of svg element <svg> with 3 sub-elements"},
      {"insert at a negative position", [](Element& e) { e.insert(path("x"), Path{-1}); },
       "Index path of an insertion indexed position -1 of svg element <svg> with 3 sub-elements"},
      {"insert below a leaf",
       [](Element& e) {
         // Refused by the check for containers, not by the one for positions, hence the different
         // message from the cases above.
         e.insert(path("x"), Path{0, 0});
       },
       "Attempted to set sub-elements of non-container element <path>"},
      {"insert at the empty path", [](Element& e) { e.insert(path("x"), Path{}); },
       "Index path of an insertion must not be empty"},
      {"read at the end", [](Element& e) { e.element(Path{3}); },
       "Index path indexed element 3 of svg element <svg> with 3 sub-elements"},
      {"write at the end", [](Element& e) { e.setElement(Path{3}, path("x")); },
       "Index path indexed element 3 of svg element <svg> with 3 sub-elements"},
      {"read below a text",
       [](Element& e) {
         e.element(Path{2, 0});
       },
       "Index path indexed element 0 of non-container text element <text>"},
      {"remove the root", [](Element& e) { e.remove(Path{}); },
       "Index path of a removal must not be empty"},
      {"remove past the end",
       [](Element& e) {
         e.remove(Path{1, 1});
       },
       "Index path indexed element 1 of group element <g> with 1 sub-elements"},
      {"replace below a path",
       [](Element& e) {
         // The walk stops at the first step it cannot take: the path element at 0 has no child 0,
         // and the last index is never reached.
         e.replace(Path{0, 0, 0}, path("x"));
       },
       "Index path indexed element 0 of non-container path element <path>"},
  };
  for (const Case& c : cases) {
    try {
      c.operation(root);
      // Records the failure without leaving the loop, so the tree is still checked and the other
      // cases still run.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const PreconditionError& error) {
      EXPECT_STREQ(error.what(), c.message) << c.what;
    }
    // The cases share one tree, so this also guarantees that the next case starts from the
    // original.
    EXPECT_EQ(root, original) << c.what;
  }
}

}  // namespace
}  // namespace bvx::svg

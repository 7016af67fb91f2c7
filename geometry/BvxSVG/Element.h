// The SVG document model: a document is a tree of Element values. An element is exactly
// one of seven kinds and carries its kind's payload; the four containers (svg, group,
// definitions, pattern) hold their children in `elements`, in document order. Elements
// are values: no parent links, no identities; an element inside a tree is addressed by
// its index path, the positions of the children from the element an operation is
// called on down to it (the empty path is that element itself).
//
// Copies are cheap: an element is a handle to its payload, shared with its copies until
// one of them changes; a change copies only the payloads (and so the child lists) along
// the changed path, and the subtrees below them stay shared.
//
// Operations on index paths check the whole path before they change or read anything:
// a path that leaves the tree throws PreconditionError.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/ElementAttributes.h"
#include "BvxSVG/IRI.h"
#include "BvxSVG/Length.h"
#include "BvxSVG/PatternUnits.h"
#include "BvxSVG/SVGTransformAttribute.h"
#include "BvxSVG/SharedValue.h"
#include "BvxSVG/Tool.h"
#include "BvxSVG/UnicodeText.h"
#include "BvxSVG/ViewBox.h"
#include "BvxSVG/ViewBoxMapping.h"

namespace bvx::svg {

class Element;
class ElementArena;

using IndexPath = std::vector<int>;
// Any read-only run of positions: a whole index path or part of a longer one.
using IndexPathView = std::span<const int>;

// The child list of a container. Its entries are elements, themselves shared handles, so
// copying a list copies no subtree.
class ElementList {
 public:
  ElementList() = default;
  ElementList(std::initializer_list<Element> elements);
  explicit ElementList(std::vector<Element> elements);

  // Out of line, where Element is complete: clang instantiates these members eagerly.
  std::size_t size() const;
  bool empty() const;
  const Element& operator[](std::size_t index) const;
  const Element* begin() const;
  const Element* end() const;
  const std::vector<Element>& vector() const { return mItems; }

  Element& mutableAt(std::size_t index);
  void insert(std::size_t index, Element element);
  void pushBack(Element element);
  Element erase(std::size_t index);

  friend bool operator==(const ElementList& a, const ElementList& b);
  void hashInto(Hasher& hasher) const;

 private:
  std::vector<Element> mItems;
};

class Element {
 public:
  enum class Kind { svg, group, definitions, pattern, path, text, image };

  // An svg viewport element; a parsed document's root is always one.
  struct SVG {
    static constexpr std::string_view name = "svg";
    static constexpr std::string_view xmlNamespaceName = "xmlns";
    static constexpr std::string_view brivexXMLNamespaceName = "xmlns:brivex";
    static constexpr std::string_view viewBoxName = "viewBox";
    static constexpr std::string_view preserveAspectRatioName = "preserveAspectRatio";
    static constexpr std::string_view xName = "x";
    static constexpr std::string_view yName = "y";
    static constexpr std::string_view widthName = "width";
    static constexpr std::string_view heightName = "height";
    static constexpr std::string_view labelName = "brivex:label";
    static constexpr std::string_view toolName = "brivex:tool";

    CoreAttributes core;
    SharedValue<PresentationAttributes> presentation;
    std::optional<ViewBox> viewBox;
    ViewBoxMapping preserveAspectRatio;
    Length x = Length::user(0);
    Length y = Length::user(0);
    // What width and height are where the element gives none.
    static inline const Length defaultSize = Length::relative(100, Length::RelativeUnit::percent);
    Length width = defaultSize;
    Length height = defaultSize;
    std::optional<UnicodeText> label;
    std::optional<Tool> tool;
    ElementList elements;

    AttributeList attributes() const;
    std::string serialize(int indent = 0) const;
    friend bool operator==(const SVG&, const SVG&) = default;
    void hashInto(Hasher& hasher) const;
  };

  // A group of elements sharing attributes and a transform.
  struct Group {
    static constexpr std::string_view name = "g";
    static constexpr std::string_view transformName = "transform";
    static constexpr std::string_view labelName = "brivex:label";
    static constexpr std::string_view toolName = "brivex:tool";

    CoreAttributes core;
    SharedValue<PresentationAttributes> presentation;
    Transform transform;
    std::optional<UnicodeText> label;
    std::optional<Tool> tool;
    ElementList elements;

    AttributeList attributes() const;
    std::string serialize(int indent = 0) const;
    friend bool operator==(const Group&, const Group&) = default;
    void hashInto(Hasher& hasher) const;
  };

  struct Definitions {
    static constexpr std::string_view name = "defs";
    static constexpr std::string_view transformName = "transform";

    CoreAttributes core;
    SharedValue<PresentationAttributes> presentation;
    Transform transform;
    ElementList elements;

    AttributeList attributes() const;
    std::string serialize(int indent = 0) const;
    friend bool operator==(const Definitions&, const Definitions&) = default;
    void hashInto(Hasher& hasher) const;
  };

  // A pattern tile, used as paint by reference to its id.
  struct Pattern {
    static constexpr std::string_view name = "pattern";
    static constexpr std::string_view patternUnitsName = "patternUnits";
    static constexpr std::string_view patternContentUnitsName = "patternContentUnits";
    static constexpr std::string_view patternTransformName = "patternTransform";
    static constexpr std::string_view viewBoxName = "viewBox";
    static constexpr std::string_view preserveAspectRatioName = "preserveAspectRatio";
    static constexpr std::string_view xName = "x";
    static constexpr std::string_view yName = "y";
    static constexpr std::string_view widthName = "width";
    static constexpr std::string_view heightName = "height";

    CoreAttributes core;
    SharedValue<PresentationAttributes> presentation;
    PatternUnits patternUnits = PatternUnits::objectBoundingBox;
    PatternUnits patternContentUnits = PatternUnits::userSpaceOnUse;
    Transform patternTransform;
    std::optional<ViewBox> viewBox;
    ViewBoxMapping preserveAspectRatio;
    Length x = Length::user(0);
    Length y = Length::user(0);
    Length width = Length::user(0);
    Length height = Length::user(0);
    ElementList elements;

    AttributeList attributes() const;
    std::string serialize(int indent = 0) const;
    friend bool operator==(const Pattern&, const Pattern&) = default;
    void hashInto(Hasher& hasher) const;
  };

  // An outline as SVG path data, held as the exact text it came as.
  struct Path {
    static constexpr std::string_view name = "path";
    static constexpr std::string_view transformName = "transform";
    static constexpr std::string_view labelName = "brivex:label";
    static constexpr std::string_view toolName = "brivex:tool";
    static constexpr std::string_view dName = "d";

    CoreAttributes core;
    SharedValue<PresentationAttributes> presentation;
    Transform transform;
    std::optional<UnicodeText> label;
    std::optional<Tool> tool;
    UnicodeText d;

    AttributeList attributes() const;
    std::string serialize(int indent = 0) const;
    friend bool operator==(const Path&, const Path&) = default;
    void hashInto(Hasher& hasher) const;
  };

  // A text at a position, with its character content.
  struct Text {
    static constexpr std::string_view name = "text";
    static constexpr std::string_view transformName = "transform";
    static constexpr std::string_view xName = "x";
    static constexpr std::string_view yName = "y";
    static constexpr std::string_view labelName = "brivex:label";
    static constexpr std::string_view toolName = "brivex:tool";

    CoreAttributes core;
    SharedValue<PresentationAttributes> presentation;
    Transform transform;
    Length x = Length::user(0);
    Length y = Length::user(0);
    std::optional<UnicodeText> label;
    std::optional<Tool> tool;
    UnicodeText text;

    AttributeList attributes() const;
    // The character content, written between the tags; never an attribute.
    const UnicodeText& content() const { return text; }
    std::string serialize(int indent = 0) const;
    friend bool operator==(const Text&, const Text&) = default;
    void hashInto(Hasher& hasher) const;
  };

  // A referenced image placed in a rectangle; it has no presentation, label or tool.
  struct Image {
    static constexpr std::string_view name = "image";
    static constexpr std::string_view transformName = "transform";
    static constexpr std::string_view preserveAspectRatioName = "preserveAspectRatio";
    static constexpr std::string_view xName = "x";
    static constexpr std::string_view yName = "y";
    static constexpr std::string_view widthName = "width";
    static constexpr std::string_view heightName = "height";
    static constexpr std::string_view hrefName = "href";

    CoreAttributes core;
    Transform transform;
    ViewBoxMapping preserveAspectRatio;
    Length x = Length::user(0);
    Length y = Length::user(0);
    Length width = Length::user(0);
    Length height = Length::user(0);
    IRI href = IRI::local("");

    AttributeList attributes() const;
    std::string serialize(int indent = 0) const;
    friend bool operator==(const Image&, const Image&) = default;
    void hashInto(Hasher& hasher) const;
  };

  // The state an element inherits during a walk (ElementEnvironment.h).
  struct Environment;

  Element(SVG svg) : mNode(makeNode(std::move(svg))) {}
  Element(Group group) : mNode(makeNode(std::move(group))) {}
  Element(Definitions definitions) : mNode(makeNode(std::move(definitions))) {}
  Element(Pattern pattern) : mNode(makeNode(std::move(pattern))) {}
  Element(Path path) : mNode(makeNode(std::move(path))) {}
  Element(Text text) : mNode(makeNode(std::move(text))) {}
  Element(Image image) : mNode(makeNode(std::move(image))) {}
  // Copying shares the payload. Moving copies too, so that an element moved from stays a
  // valid element.
  Element(const Element& other) noexcept : mNode(other.mNode) { retain(mNode); }
  Element& operator=(const Element& other) noexcept {
    Node* const previous = mNode;
    mNode = other.mNode;
    retain(mNode);
    release(previous);
    return *this;
  }
  ~Element() { release(mNode); }

  Kind kind() const { return mNode->kind; }
  bool isContainer() const { return kind() <= Kind::pattern; }
  // Calls `visitor` with the payload of the element's kind and returns what it returns.
  template <class Visitor>
  decltype(auto) visit(Visitor&& visitor) const {
    switch (kind()) {
      case Kind::svg: return visitor(payloadOf<SVG>());
      case Kind::group: return visitor(payloadOf<Group>());
      case Kind::definitions: return visitor(payloadOf<Definitions>());
      case Kind::pattern: return visitor(payloadOf<Pattern>());
      case Kind::path: return visitor(payloadOf<Path>());
      case Kind::text: return visitor(payloadOf<Text>());
      case Kind::image: break;
    }
    return visitor(payloadOf<Image>());
  }
  // The payload when the element is of its kind, else null. The changing form makes the
  // payload this element's own first.
  template <class P>
  const P* as() const {
    return kind() == kindOf<P>() ? &payloadOf<P>() : nullptr;
  }
  template <class P>
  P* as() {
    if (kind() != kindOf<P>()) return nullptr;
    makeOwn();
    return &const_cast<P&>(payloadOf<P>());
  }
  template <class P>
  static constexpr Kind kindOf() {
    if constexpr (std::is_same_v<P, SVG>) {
      return Kind::svg;
    } else if constexpr (std::is_same_v<P, Group>) {
      return Kind::group;
    } else if constexpr (std::is_same_v<P, Definitions>) {
      return Kind::definitions;
    } else if constexpr (std::is_same_v<P, Pattern>) {
      return Kind::pattern;
    } else if constexpr (std::is_same_v<P, Path>) {
      return Kind::path;
    } else if constexpr (std::is_same_v<P, Text>) {
      return Kind::text;
    } else {
      static_assert(std::is_same_v<P, Image>, "an element payload");
      return Kind::image;
    }
  }
  // The element's own id, when it has one.
  const std::optional<UnicodeText>& id() const;

  // --- Children and index paths (ElementMutability.cpp) ---

  // The container's elements; an empty list for a path, text or image element.
  const ElementList& subElements() const;
  // A container's elements become the list; a leaf accepts only an empty list.
  void setSubElements(ElementList elements);
  // A container's own list, to change in place; a leaf has none to give.
  ElementList& mutableSubElements();
  // A copy of the element at the path.
  Element element(IndexPathView at) const;
  // The element at the path itself, valid until the tree changes.
  const Element& at(IndexPathView path) const;
  // Replaces the element at the path, which may become any kind.
  void setElement(IndexPathView at, Element element);
  // The element at the path, to change in place; lists along the path are unshared.
  Element& mutableElement(IndexPathView at);
  // Inserts so that the element stands at the path afterwards; the last position may be
  // the number of the parent's children (appending).
  void insert(Element element, IndexPathView at);
  // Takes out and returns the element at the (non-empty) path, with its subtree.
  Element remove(IndexPathView at);
  // Puts the element at the path and returns the one that stood there.
  Element replace(IndexPathView at, Element with);

  // --- XML text (ElementSerialization.cpp) ---

  // Indented SVG XML: one line per start tag, end tag, empty-element tag and text
  // content, four blanks per level, joined by line feeds with none after the last.
  std::string serialize(int indent = 0) const;
  std::vector<std::string> serializedLines(int indent) const;
  // The tag name and, when the element has one, its id: "<path id=\"p1\">".
  std::string shortDescription() const;

  // --- Walks (ElementReduction.h, ElementTraversal.cpp) ---

  template <class Payload, class Result, class ChildResults>
  using ContainerReducer = std::function<Result(const Payload&, const Environment&, ChildResults)>;
  template <class Payload, class Result>
  using LeafReducer = std::function<Result(const Payload&, const Environment&)>;
  using Visitor = std::function<void(const Element&, const Environment&)>;

  // Folds the whole subtree bottom-up, each element with its own environment.
  template <class R>
  R reduce(const Environment& in, ContainerReducer<SVG, R, std::vector<R>> reduceSVGElement,
           ContainerReducer<Group, R, std::vector<R>> reduceGroupElement,
           ContainerReducer<Definitions, R, std::vector<R>> reduceDefinitionsElement,
           ContainerReducer<Pattern, R, std::vector<R>> reducePatternElement,
           LeafReducer<Path, R> reducePathElement, LeafReducer<Text, R> reduceTextElement,
           LeafReducer<Image, R> reduceImageElement) const;
  // Folds the elements along the path; a container gets the next element's result, or
  // none where the path ends.
  template <class R>
  R reduce(const Environment& in, IndexPathView along,
           ContainerReducer<SVG, R, std::optional<R>> reduceSVGElement,
           ContainerReducer<Group, R, std::optional<R>> reduceGroupElement,
           ContainerReducer<Definitions, R, std::optional<R>> reduceDefinitionsElement,
           ContainerReducer<Pattern, R, std::optional<R>> reducePatternElement,
           LeafReducer<Path, R> reducePathElement, LeafReducer<Text, R> reduceTextElement,
           LeafReducer<Image, R> reduceImageElement) const;

  // The incoming environment updated with this element's own attributes.
  Environment ownEnvironment(const Environment& in) const;
  // The environment of the element at the path, when this element stands in `in`.
  Environment environment(const Environment& in, IndexPathView at) const;
  // Every element's index path, in document order (pre-order), starting with ().
  std::vector<IndexPath> indexPaths() const;
  // Visits every element in document order with its environment.
  void traverse(const Environment& in, const Visitor& visitor) const;
  // Visits the elements from this one down to the one at the path.
  void traverseTo(const Environment& in, IndexPathView to, const Visitor& visitor) const;
  // Visits the elements from the one at the path up to this one.
  void traverseFrom(const Environment& in, IndexPathView from, const Visitor& visitor) const;
  // The path of the first element in document order whose own id is canonically
  // equivalent to `id`, this element included.
  std::optional<IndexPath> indexPathToElement(const UnicodeText& id) const;

  friend bool operator==(const Element& a, const Element& b);
  void hashInto(Hasher& hasher) const;

 private:
  friend class ElementArena;
  // What every element's payload is stored with: the number of elements sharing it, its
  // kind, and whether a parse's arena holds its memory. One allocation per payload, of
  // its own kind's size: a path takes no room for an svg element's fields.
  struct Node {
    explicit Node(Kind kind) : kind(kind) {}
    std::atomic<std::uint32_t> references{1};
    Kind kind;
    bool inArena = false;
  };
  template <class P>
  struct NodeOf : Node {
    template <class... Arguments>
    explicit NodeOf(Arguments&&... arguments)
        : Node(kindOf<P>()), payload(std::forward<Arguments>(arguments)...) {}
    P payload;
  };
  explicit Element(Node* node) : mNode(node) {}
  template <class P>
  static Node* makeNode(P payload) {
    return new NodeOf<P>(std::move(payload));
  }
  template <class P>
  const P& payloadOf() const {
    return static_cast<const NodeOf<P>*>(mNode)->payload;
  }
  static void retain(Node* node) { node->references.fetch_add(1, std::memory_order_relaxed); }
  static void release(Node* node) {
    if (node->references.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy(node);
  }
  static void destroy(Node* node);
  // Copies the payload first if another element shares it.
  void makeOwn();
  // A container's own list, to change; null for a leaf.
  ElementList* containerElements();
  Node* mNode;  // never null
};

}  // namespace bvx::svg

// Documents for the document-command tests: SVG texts wrapped in their root, canvases read
// back from the commands, and canvases with their random node ids replaced by fixed ones so
// that two conversions compare.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "BvxGeoCommands/CanvasJSON.h"
#include "CommandTestSupport.h"

namespace bvx::document_test {

using canvas_json::JSON;

// An SVG document of the content, with the extension namespace bound.
inline std::string svgDocument(const std::string& content, const std::string& rootAttributes = "") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" "
         "xmlns:brivex=\"http://developer.brivex.com/schemas/svg/v0_0_1\"" +
         (rootAttributes.empty() ? std::string() : " " + rootAttributes) + ">" + content + "</svg>";
}

// The canvas object a successful command printed: the one element of its array.
inline JSON canvasPrintedBy(std::vector<std::string> arguments) {
  const std::string output = command_test::outputOf(std::move(arguments));
  EXPECT_TRUE(output.ends_with("\n"));
  const JSON document = JSON::parse(output);
  EXPECT_TRUE(document.is_array());
  EXPECT_EQ(document.size(), 1u);
  return document.at(0);
}

inline JSON canvasOfSVG(const std::string& svg) {
  return canvasPrintedBy({"svg-convert-canvas", "--", svg});
}

// The node objects below the root node, depth first.
inline std::vector<JSON> nodesBelow(const JSON& node) {
  std::vector<JSON> nodes;
  if (!node.contains("groupGroups")) return nodes;
  for (const JSON& child : node.at("groupGroups")) {
    nodes.push_back(child);
    for (JSON& below : nodesBelow(child)) nodes.push_back(std::move(below));
  }
  return nodes;
}

// The first node below the root of the canvas.
inline JSON firstNode(const JSON& canvas) {
  return canvas.at("imageModel").at("groupGroups").at(0);
}

namespace detail {
inline void collectIds(const JSON& node, std::map<std::string, std::string>& names) {
  if (node.contains("groupGUID")) {
    names.emplace(node.at("groupGUID").get<std::string>(), "ID" + std::to_string(names.size()));
  }
  if (node.contains("groupGroups")) {
    for (const JSON& child : node.at("groupGroups")) collectIds(child, names);
  }
}

inline void renameIds(JSON& node, const std::map<std::string, std::string>& names) {
  for (const char* key : {"groupGUID", "groupParentGUID"}) {
    if (!node.contains(key)) continue;
    const auto found = names.find(node.at(key).get<std::string>());
    if (found != names.end()) node[key] = found->second;
  }
  if (node.contains("groupGroups")) {
    for (JSON& child : node.at("groupGroups")) renameIds(child, names);
  }
}
}  // namespace detail

// The canvas with each node id replaced by "ID" and the node's position in document order,
// in the nodes and in the layer data keys alike.
inline JSON withNumberedIds(JSON canvas) {
  std::map<std::string, std::string> names;
  detail::collectIds(canvas.at("imageModel"), names);
  detail::renameIds(canvas.at("imageModel"), names);
  JSON layers = JSON::object();
  for (const auto& [id, entry] : canvas.at("imageLayerData").items()) {
    const auto found = names.find(id);
    layers[found != names.end() ? found->second : id] = entry;
  }
  canvas["imageLayerData"] = std::move(layers);
  return canvas;
}

}  // namespace bvx::document_test

// The SVG document a handler leaves in the debug folder when verbose logging is on:
// every stage of its work as a hidden group of translucent coloured paths, to be
// switched on one by one in a viewer. Nothing reads these documents back.
#pragma once

#include <string>

#include "util/GeometryValues.h"

class DebugDocument {
 public:
  // Colour number i of the debug palette, repeating after twelve.
  static const char* Colour(size_t i);
  // "translate(x, y)" with the numbers as a text stream writes them.
  static std::string Translate(double x, double y);

  void BeginGroup(const std::string& className);
  // A path line; an empty transform writes no transform attribute. The slice's result
  // groups put two blanks before the path data.
  void AddPath(const std::string& colour, const std::string& transform, const std::string& pathData,
               const char* blanksBeforeData = " ");
  void EndGroup();

  // Writes the document as <folder>/<baseName><n>.svg with the first free n from 0.
  void Write(const std::string& folder, const std::string& baseName) const;

 private:
  std::string mGroups;
};

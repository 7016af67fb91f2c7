// The document commands, one configuration each, for the table's document group
// (DocumentCommands.cpp): Canvas JSON and SVG conversions, layouts, compositions, the
// schemas and the disabled image download.
#pragma once

#include "BvxGeoCommands/ArgumentParser.h"

namespace bvx::command_groups {

// PathCanvasCommands.cpp
const CommandConfiguration& pathConvertCanvasConfiguration();
const CommandConfiguration& pathMultiConvertCanvasConfiguration();
// CompositionLayoutCommand.cpp
const CommandConfiguration& compositionLayoutConfiguration();
// LayoutPathsCommand.cpp
const CommandConfiguration& layoutPathsConfiguration();
// CanvasImageDownloadCommand.cpp
const CommandConfiguration& canvasImageDownloadConfiguration();
// CanvasConvertCommands.cpp
const CommandConfiguration& canvasConvertSVGConfiguration();
const CommandConfiguration& canvasConvertPathConfiguration();
const CommandConfiguration& canvasConvertMultiPathConfiguration();
// SVGSchemaCommands.cpp
const CommandConfiguration& svgEmitXMLSchemaConfiguration();
const CommandConfiguration& svgValidateConfiguration();
// SVGConvertCommands.cpp
const CommandConfiguration& svgConvertCanvasConfiguration();
const CommandConfiguration& svgConvertPathConfiguration();
const CommandConfiguration& svgConvertMultiPathConfiguration();

}  // namespace bvx::command_groups

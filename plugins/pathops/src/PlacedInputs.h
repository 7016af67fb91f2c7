// The host's input paths brought into one frame: decrypted where needed, reduced to
// their active contours, transformed, and moved so that the group's top-left corner
// lies at the origin. The weld and the vector fill both start from here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NativePathOperation.pb.h"
#include "util/GeometryValues.h"
#include "util/SVGParser.h"

struct PlacedInput {
  std::string rawText;                // plain SVG path data as sent, or decrypted
  std::string infoText;               // info part of an encrypted input; empty for a plain one
  bool arrivedEncrypted = false;      // its geometry must not reach debug output in plain text
  _MATRIXDOUBLE matrix;               // from the transform; an absent one is all zeros
  std::vector<uint32_t> activeFlags;  // the contours' mask as sent
};

struct PlacedInputs {
  std::vector<PlacedInput> inputs;
  std::vector<std::vector<_SVGPathDataNode>> transformed;  // each input's active contours under its matrix
  _POINTDOUBLE groupOffset;                                // (minX, minY)
  _SIZEDOUBLE groupScale;                                  // transformed / raw size of the first input

  // The texts of input i, made when asked for (a request needs one form or two, and
  // the debug document the rest): its transformed contours; the same moved by
  // (-minX, -minY), in TransformPath's form; and that in numbers that read back exactly,
  // for the path engine.
  std::string TransformedText(size_t i) const;
  std::string OffsetText(size_t i) const;
  std::string EngineText(size_t i) const;
};

// Raw text, info text, matrix and origin of one input. Throws as PlaceInputs does.
void PrepareInput(const NativePathOperation::PathData& data, const std::vector<uint8_t>& pathKey, PlacedInput& input,
                  const char* request);

// Throws CommonError* status 10 "Encrypted path requires a path encryption key to be
// set" for an encrypted input without a key, and whatever decryption throws; an
// envelope that does not decrypt to a path list throws std::runtime_error. An input
// with a transform that is not finite, or a point that is not finite or lies beyond
// 5e14 once placed, throws status 10 "<request>: path transform is not finite" or
// "<request>: path coordinates must be finite and placed within 5e14".
PlacedInputs PlaceInputs(const google::protobuf::RepeatedPtrField<NativePathOperation::PathData>& paths,
                         const std::vector<uint8_t>& pathKey, const char* request);

// The inputs' info texts joined by ",".
std::string JoinInfoTexts(const PlacedInputs& placed);

// One result built from the placed group: the path text (with a key, encrypted with the
// info text "{<infoTag>:[<info texts>]}"), its extent (0 x 0 without points, not the
// bounds' empty markers) and the group's offset and scale.
void FillGroupResult(const std::string& pathText, const std::string& infoTag, const PlacedInputs& placed,
                     const std::vector<uint8_t>& pathKey, NativePathOperation::PathResult& result);
// The same with the extent measured by the caller: min and max of the path's points. The
// text is taken rather than copied: an answer's text can run to megabytes.
void FillGroupResult(std::string pathText, const _POINTDOUBLE& min, const _POINTDOUBLE& max, const std::string& infoTag,
                     const PlacedInputs& placed, const std::vector<uint8_t>& pathKey,
                     NativePathOperation::PathResult& result);

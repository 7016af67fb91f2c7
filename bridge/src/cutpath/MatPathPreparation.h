// Preparation of a mat's paths before they are ordered and converted: each path is
// checked, its text decrypted with the job's key, placed on its scanned registration
// mark and split into one path per contour, each with its first and last point, its
// box and one numbered contour record. Also the automatic cut-off path that slices the
// finished material off the roll.
//
// The key is the job's path-decryption key (48 bytes of key material, or empty).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NativeModel.Bridge.pb.h"
#include "util/GeometryValues.h"

using PathKey = std::vector<uint8_t>;

// What preparation does with encrypted paths when there is no key to decrypt them.
enum class CiphertextWithoutKey {
  kRefuse,           // the mat is refused: a cut must never follow ciphertext as a path
  kKeepUnconverted,  // each such path stays whole, without contours (a plan preview)
};

// 1 after splitting the mat (SplitMatPathsIntoContours); -21 (kInvalidJSON), with the
// mat untouched, for the first path whose mark the mat lacks or whose text is empty or
// holds a comma, and (kRefuse) for an encrypted mat without a key.
int ValidateMatPathGroups(const PathKey& key, NativeModel::Bridge::PBMatPathData& mat,
                          CiphertextWithoutKey ciphertext = CiphertextWithoutKey::kRefuse);

// Replaces the mat's paths by one path per contour, the contour records numbered 0, 1,
// ... across the mat. A path placed on a mark the mat lacks is split unprepared. A
// decryption failure is thrown (the util library's error, or a text).
void SplitMatPathsIntoContours(const PathKey& key, NativeModel::Bridge::PBMatPathData& mat);

// Rewrites the path's text: trimmed, decrypted (its active contours under its own
// transform) when encrypted, placed by `matrix` when applyMatrix; marks it prepared.
// False, with the text only trimmed, for an encrypted text without a key.
bool PrepareMatPathText(NativeModel::Bridge::PBMatPathData& path, const PathKey& key, bool encrypted, bool applyMatrix,
                        const _MATRIXDOUBLE& matrix);

// Appends the "autocutoff" path: a line 0.8 inch above the mat from x2 to x1 (from the
// larger x to the smaller, unless leftToRight), at the custom positions or at -0.7 and
// 24.3 inches; encrypted with the key when the mat is.
void AppendAutoCutoffPath(const NativeModel::Bridge::PBBridgeSelectedTools& tools,
                          NativeModel::Bridge::PBMatPathData& mat, const PathKey& key, bool leftToRight);

// Plain path operations of the plugin for callers in the same program: each does one
// job on the common SVG messages or on plain texts, logs nothing and needs no request
// context. No request of the message protocol reaches them.
#pragma once

#include <string>

#include "NativePathOperation.pb.h"

// response.path: request.path under request.matrix (an absent matrix is all zeros).
void CommonSVGTransformPath(const NativePathOperation::PBCommonSVGRequest& request,
                            NativePathOperation::PBCommonSVGResponse& response);
// response.min_response / max_response: the smallest and largest x and y of request.path.
void CommonSVGGetBounds(const NativePathOperation::PBCommonSVGRequest& request,
                        NativePathOperation::PBCommonSVGResponse& response);
// Folds request.point into (min_request, max_request) unless it is the no-point (both
// coordinates minus the largest double); answers the point and the folded pair.
void CommonSVGUpdatePathPoints(const NativePathOperation::PBCommonSVGRequest& request,
                               NativePathOperation::PBCommonSVGResponse& response);
// Appends every point of the path, unfiltered, to response.points.
void CommonSVGGetPathPoints(const std::string& path, NativePathOperation::PBCommonSVGResponse& response);
// True for a clockwise path.
bool CommonSVGGetPathDirection(const std::string& path);
// The union of A and B.
std::string CommonSVGWeldSimple(const std::string& pathA, const std::string& pathB);
// response.a_minus_b, b_minus_a and intersection of A and B.
void CommonSVGSliceSimple(const std::string& pathA, const std::string& pathB,
                          NativePathOperation::PBCommonSVGResponse& response);
// An encrypted path string with the info text "{I:0,U:0}"; the key is Base64 text.
// Throws the encryption's CommonError* (status 10 for an empty key or path).
std::string CommonSVGEncryptPath(const std::string& path, const std::string& keyBase64);
// The path part of an encrypted path string. Throws the decryption's CommonError*, and
// std::runtime_error when the decrypted text holds no path list.
std::string CommonSVGDecryptPath(const std::string& encrypted, const std::string& keyBase64);
// The fill's path text, reduced to printable ASCII (line feeds and tabs removed).
std::string CommonSVGVectorFill(const std::string& path, const NativePathOperation::PBMatVectorFillData& settings);
// The traced outline of the packed one-bit image.
std::string CommonSVGTraceImage(const NativePathOperation::TraceImageData& data);

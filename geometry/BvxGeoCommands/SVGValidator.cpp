// The schema compiled once, and each document read and validated with libxml2's error
// channels and entity loader held for the length of the call.
#include "BvxGeoCommands/SVGValidator.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "BvxSVG/Schema.h"

namespace bvx {

namespace {

using svg::Schema;

// What the entity loader may serve while this thread is inside one of our calls: during
// compilation the extension schema the subset schema imports, during validation nothing.
enum class Loading { notOurs, schemaImport, nothing };
thread_local Loading loading = Loading::notOurs;
xmlExternalEntityLoader loaderBeforeOurs = nullptr;

xmlParserInputPtr schemaEntityLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
  switch (loading) {
    case Loading::notOurs:
      // Other users of libxml2 in the process load as they did before.
      return loaderBeforeOurs != nullptr ? loaderBeforeOurs(url, id, context) : nullptr;
    case Loading::schemaImport:
      if (url != nullptr && std::string_view(url) == Schema::brivexSVGSchemaLocation) {
        return xmlNewStringInputStream(
            context, reinterpret_cast<const xmlChar*>(Schema::brivexSVGSchema().c_str()));
      }
      return nullptr;
    case Loading::nothing: return nullptr;
  }
  return nullptr;
}

void installEntityLoader() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    loaderBeforeOurs = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(schemaEntityLoader);
  });
}

// libxml2's messages, one line each, with the line they refer to.
class Messages {
 public:
  static void structured(void* userData, xmlErrorPtr error) {
    if (error == nullptr || error->message == nullptr) return;
    std::string line = error->line > 0 ? "line " + std::to_string(error->line) + ": " : "";
    static_cast<Messages*>(userData)->add(line + error->message);
  }
  static void generic(void* userData, const char* format, ...) {
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length > 0) static_cast<Messages*>(userData)->add(buffer);
  }

  void add(std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
      message.pop_back();
    }
    if (message.empty()) return;
    if (!mText.empty()) mText += '\n';
    mText += message;
  }
  const std::string& text() const { return mText; }

 private:
  std::string mText;
};

// For its lifetime, this thread's libxml2 messages go to `messages` and the entity loader
// serves only what `allowed` says; both are put back afterwards.
class LibxmlCall {
 public:
  LibxmlCall(Messages& messages, Loading allowed)
      : mStructuredBefore(xmlStructuredError),
        mStructuredContextBefore(xmlStructuredErrorContext),
        mGenericBefore(xmlGenericError),
        mGenericContextBefore(xmlGenericErrorContext),
        mLoadingBefore(loading) {
    installEntityLoader();
    xmlSetStructuredErrorFunc(&messages, Messages::structured);
    xmlSetGenericErrorFunc(&messages, Messages::generic);
    loading = allowed;
  }
  ~LibxmlCall() {
    loading = mLoadingBefore;
    xmlSetGenericErrorFunc(mGenericContextBefore, mGenericBefore);
    xmlSetStructuredErrorFunc(mStructuredContextBefore, mStructuredBefore);
  }
  LibxmlCall(const LibxmlCall&) = delete;
  LibxmlCall& operator=(const LibxmlCall&) = delete;

 private:
  xmlStructuredErrorFunc mStructuredBefore;
  void* mStructuredContextBefore;
  xmlGenericErrorFunc mGenericBefore;
  void* mGenericContextBefore;
  Loading mLoadingBefore;
};

struct CompiledSchema {
  xmlSchemaPtr schema = nullptr;  // kept for the life of the process
  std::string failure;
};

CompiledSchema compile() {
  Messages messages;
  LibxmlCall call(messages, Loading::schemaImport);
  const std::string& text = Schema::svgSchema();
  xmlSchemaParserCtxtPtr parser =
      xmlSchemaNewMemParserCtxt(text.data(), static_cast<int>(text.size()));
  CompiledSchema compiled;
  if (parser != nullptr) {
    xmlSchemaSetParserStructuredErrors(parser, Messages::structured, &messages);
    compiled.schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
  }
  if (compiled.schema == nullptr) {
    compiled.failure = "The embedded schema could not be compiled";
    if (!messages.text().empty()) compiled.failure += ":\n" + messages.text();
  }
  return compiled;
}

const CompiledSchema& compiledSchema() {
  static const CompiledSchema compiled = compile();
  return compiled;
}

struct DocumentDeleter {
  void operator()(xmlDocPtr document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

// The document tree, read with no option that substitutes entities, loads a DTD, follows
// XInclude or reaches the network; none when it is not well-formed XML.
Document readDocument(std::string_view text) {
  xmlParserCtxtPtr parser = xmlNewParserCtxt();
  if (parser == nullptr) return nullptr;
  Document document(xmlCtxtReadMemory(parser, text.data(), static_cast<int>(text.size()), nullptr,
                                      nullptr, XML_PARSE_NONET));
  const bool wellFormed = parser->wellFormed != 0;
  xmlFreeParserCtxt(parser);
  if (!wellFormed) return nullptr;
  return document;
}

}  // namespace

SVGValidation validateSVG(std::string_view text) {
  const CompiledSchema& compiled = compiledSchema();
  if (compiled.schema == nullptr) return {false, compiled.failure};
  if (text.size() > static_cast<std::size_t>(INT_MAX)) {
    return {false, "The document is larger than the XML reader takes"};
  }

  Messages messages;
  LibxmlCall call(messages, Loading::nothing);
  const Document document = readDocument(text);
  if (document == nullptr) {
    if (!messages.text().empty()) return {false, messages.text()};
    return {false, text.empty() ? "The document is empty" : "The document is not XML"};
  }
  xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(compiled.schema);
  if (validation == nullptr) return {false, "Not enough memory to validate the document"};
  xmlSchemaSetValidStructuredErrors(validation, Messages::structured, &messages);
  const int result = xmlSchemaValidateDoc(validation, document.get());
  xmlSchemaFreeValidCtxt(validation);
  if (result == 0) return {true, ""};
  if (!messages.text().empty()) return {false, messages.text()};
  return {false, result > 0 ? "The document does not follow the schema"
                            : "The validator failed on the document"};
}

}  // namespace bvx

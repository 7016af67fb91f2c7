// libxml2 SAX1 reading with every outside access refused and every message captured.
#include "BvxSVG/XMLEventReader.h"

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>

namespace bvx::svg {

namespace {

// The reader running on this thread, if any: the process-wide entity loader refuses
// every load while it runs.
thread_local XMLEventReader* activeReader = nullptr;
xmlExternalEntityLoader loaderBeforeOurs = nullptr;

xmlParserInputPtr refusingEntityLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
  if (activeReader != nullptr) {
    activeReader->recordRefusedLoad();
    return nullptr;
  }
  // Other users of libxml2 in the process (schema validation, the host) load as before.
  return loaderBeforeOurs != nullptr ? loaderBeforeOurs(url, id, context) : nullptr;
}

void initialiseLibxml2() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    loaderBeforeOurs = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(refusingEntityLoader);
  });
}

std::string formatted(const char* format, va_list arguments) {
  char buffer[512];
  const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  if (length < 0) return std::string();
  return std::string(buffer,
                     std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
}

std::string_view view(const xmlChar* text) {
  return text == nullptr ? std::string_view()
                         : std::string_view(reinterpret_cast<const char*>(text));
}

// Far above any real drawing (the largest seen are tens of megabytes), low enough that
// the reader's and the tree's memory stays a small part of the machine's.
constexpr std::size_t kLargestDocument = std::size_t{256} << 20;

// libxml2 checks each attribute of a start tag against every one before it: 50,000
// attributes take seconds, 200,000 most of a minute. No real drawing comes near this
// many on one element, so a document that does is refused before libxml2 reads it.
constexpr std::size_t kMostAttributesOfAnElement = 10000;

// At least the number of attributes of any one start tag: the '=' signs outside quotes
// of each tag, and every '=' of each declaration, since an entity's value may hold tags.
// Comments, CDATA sections and processing instructions hold no attributes.
std::size_t mostAttributesOfATag(std::string_view document) {
  std::size_t most = 0;
  std::size_t at = 0;
  const auto skipPast = [&](std::string_view end) {
    const std::size_t found = document.find(end, at);
    at = found == std::string_view::npos ? document.size() : found + end.size();
  };
  while ((at = document.find('<', at)) != std::string_view::npos) {
    const std::string_view rest = document.substr(at);
    if (rest.starts_with("<!--")) {
      skipPast("-->");
    } else if (rest.starts_with("<![CDATA[")) {
      skipPast("]]>");
    } else if (rest.starts_with("<?")) {
      skipPast("?>");
    } else {
      const bool declaration = rest.starts_with("<!");
      std::size_t equals = 0;
      char quote = 0;
      for (++at; at < document.size(); ++at) {
        const char c = document[at];
        if (quote != 0) {
          if (c == quote) quote = 0;
          if (c == '=' && declaration) ++equals;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '=') {
          ++equals;
        } else if (c == '>') {
          ++at;
          break;
        }
      }
      most = std::max(most, equals);
    }
  }
  return most;
}

}  // namespace

// The libxml2 callbacks; each finds its reader through the parser's user data.
struct XMLEventReaderCallbacks {
  static XMLEventReader& reader(void* userData) { return *static_cast<XMLEventReader*>(userData); }

  // A failure inside a handler must not unwind through libxml2's C frames: it ends the
  // read instead, as a document that could not be read.
  template <class Body>
  static void guarded(void* userData, Body body) {
    XMLEventReader& self = reader(userData);
    try {
      body(self.handler());
    } catch (const std::exception& failure) {
      self.recordMessage(failure.what());
      self.abort();
    } catch (...) {
      self.recordMessage("unknown failure");
      self.abort();
    }
  }

  static void startDocument(void* userData) {
    guarded(userData, [](XMLEventHandler& handler) { handler.startDocument(); });
  }

  static void endDocument(void* userData) {
    guarded(userData, [](XMLEventHandler& handler) { handler.endDocument(); });
  }

  static void startElement(void* userData, const xmlChar* name, const xmlChar** attributes) {
    XMLEventReader& self = reader(userData);
    guarded(userData, [&](XMLEventHandler& handler) {
      self.mAttributes.clear();
      for (const xmlChar** pair = attributes; pair != nullptr && pair[0] != nullptr; pair += 2) {
        self.mAttributes.push_back({view(pair[0]), view(pair[1])});
      }
      handler.startElement(view(name), self.mAttributes);
    });
  }

  static void endElement(void* userData, const xmlChar* name) {
    guarded(userData, [&](XMLEventHandler& handler) { handler.endElement(view(name)); });
  }

  static void characters(void* userData, const xmlChar* text, int length) {
    guarded(userData, [&](XMLEventHandler& handler) {
      handler.characters(
          std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
    });
  }

  // CDATA sections carry no SVG content here.
  static void cdataBlock(void*, const xmlChar*, int) {}

  static xmlParserInputPtr resolveEntity(void* userData, const xmlChar*, const xmlChar*) {
    reader(userData).recordRefusedLoad();
    return nullptr;
  }

  // The entities a reference may name: the predefined ones and those the document's own
  // internal subset declares, which libxml2 keeps in a document of its own in SAX mode.
  // An external entity is never loaded: a reference to one ends the read, as does a
  // reference to an entity no one declared (which an external DTD, never read, might
  // have), since dropping it would lose the document's content without a word.
  static xmlEntityPtr getEntity(void* userData, const xmlChar* name) {
    XMLEventReader& self = reader(userData);
    if (xmlEntityPtr predefined = xmlGetPredefinedEntity(name)) return predefined;
    const auto* context = static_cast<xmlParserCtxtPtr>(self.mContext);
    xmlEntityPtr entity =
        context->myDoc != nullptr ? xmlGetDocEntity(context->myDoc, name) : nullptr;
    if (entity != nullptr && entity->etype != XML_INTERNAL_GENERAL_ENTITY) {
      self.recordMessage("Entity '" + std::string(view(name)) + "' is external and is not loaded");
      self.abort();
      return nullptr;
    }
    return entity;
  }

  // libxml2 reports a reference here only when it could not replace it.
  static void reference(void* userData, const xmlChar* name) {
    XMLEventReader& self = reader(userData);
    self.recordMessage("Entity '" + std::string(view(name)) + "' is not declared in the document");
    self.abort();
  }

  // A DOCTYPE's external subset is never loaded.
  static void externalSubset(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}

  static void record(void* userData, const char* format, va_list arguments) {
    reader(userData).recordMessage(formatted(format, arguments));
  }

  static void error(void* userData, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    record(userData, format, arguments);
    va_end(arguments);
    guarded(userData, [](XMLEventHandler& handler) { handler.parseError(); });
  }

  static void warning(void* userData, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    record(userData, format, arguments);
    va_end(arguments);
  }

  // Errors libxml2 raises outside the SAX channel (with a structured handler installed it
  // routes parser errors here too).
  static void structuredError(void* userData, xmlErrorPtr error) {
    if (error == nullptr) return;
    XMLEventReader& self = reader(userData);
    self.recordMessage(error->message != nullptr ? error->message : "");
    if (error->level >= XML_ERR_ERROR) {
      guarded(userData, [](XMLEventHandler& handler) { handler.parseError(); });
    }
  }

  static void genericError(void* userData, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    record(userData, format, arguments);
    va_end(arguments);
  }

  static xmlSAXHandler handler() {
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    // Not XML_SAX2_MAGIC: libxml2 then calls the SAX1 element callbacks, with names as
    // written and without namespace processing.
    sax.initialized = 1;
    sax.startDocument = startDocument;
    sax.endDocument = endDocument;
    sax.startElement = startElement;
    sax.endElement = endElement;
    sax.characters = characters;
    sax.ignorableWhitespace = characters;
    sax.cdataBlock = cdataBlock;
    sax.resolveEntity = resolveEntity;
    sax.getEntity = getEntity;
    sax.reference = reference;
    sax.externalSubset = externalSubset;
    sax.error = error;
    sax.fatalError = error;
    sax.warning = warning;
    return sax;
  }
};

XMLEventReader::Outcome XMLEventReader::read(std::string_view document) {
  initialiseLibxml2();
  mOutcome = Outcome();
  if (document.empty()) return mOutcome;
  static_assert(kLargestDocument <= static_cast<std::size_t>(INT_MAX),
                "libxml2 reads an int's worth");
  if (document.size() > kLargestDocument) {
    recordMessage("The document is larger than " + std::to_string(kLargestDocument) + " bytes");
    return std::move(mOutcome);
  }
  if (mostAttributesOfATag(document) > kMostAttributesOfAnElement) {
    recordMessage("An element has more than " + std::to_string(kMostAttributesOfAnElement) +
                  " attributes");
    return std::move(mOutcome);
  }

  xmlParserCtxtPtr context =
      xmlCreateMemoryParserCtxt(document.data(), static_cast<int>(document.size()));
  if (context == nullptr) return mOutcome;
  // No network, and none of the options that load DTDs or lift the size and depth limits.
  // Entities are replaced, in text and in attribute values, as the document's own
  // declarations say; getEntity keeps that to the internal subset, and libxml2's own
  // guards stop exponential and quadratic expansion.
  xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOENT);
  const xmlSAXHandler sax = XMLEventReaderCallbacks::handler();
  std::memcpy(context->sax, &sax, sizeof sax);
  context->userData = this;
  mContext = context;

  // libxml2's error channels are per thread: capture them for this read only.
  const xmlStructuredErrorFunc structuredBefore = xmlStructuredError;
  void* structuredContextBefore = xmlStructuredErrorContext;
  const xmlGenericErrorFunc genericBefore = xmlGenericError;
  void* genericContextBefore = xmlGenericErrorContext;
  xmlSetStructuredErrorFunc(this, XMLEventReaderCallbacks::structuredError);
  xmlSetGenericErrorFunc(this, XMLEventReaderCallbacks::genericError);
  XMLEventReader* const readerBefore = activeReader;
  activeReader = this;

  const int result = xmlParseDocument(context);

  activeReader = readerBefore;
  xmlSetGenericErrorFunc(genericContextBefore, genericBefore);
  xmlSetStructuredErrorFunc(structuredContextBefore, structuredBefore);

  mOutcome.wellFormed = result == 0 && context->wellFormed != 0 && !mOutcome.aborted;
  mContext = nullptr;
  // In SAX mode libxml2 still records the entity declarations of an internal subset in
  // a document of its own, which the parser context does not free.
  if (context->myDoc != nullptr) xmlFreeDoc(context->myDoc);
  context->myDoc = nullptr;
  xmlFreeParserCtxt(context);
  return std::move(mOutcome);
}

void XMLEventReader::abort() {
  mOutcome.aborted = true;
  if (mContext != nullptr) xmlStopParser(static_cast<xmlParserCtxtPtr>(mContext));
}

}  // namespace bvx::svg

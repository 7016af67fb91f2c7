// The event-driven XML reader under the SVG parser, over libxml2's SAX interface, set up
// so that reading a document can touch nothing outside it:
//
// - names arrive as written, prefixes kept, with no namespace processing (and so no
//   namespace errors);
// - no entity is ever substituted from outside: no external DTD, no external entity, no
//   network. Only the predefined entities and character references are replaced; any
//   other entity reference is a well-formedness error, unless the document names an
//   external DTD (which could declare it), in which case the reference is dropped and
//   only an error is reported;
// - white space libxml2 calls ignorable still arrives as characters; CDATA sections are
//   dropped;
// - libxml2's messages are captured, never printed;
// - libxml2's default limits hold: beyond 256 levels of nesting, or text and attribute
//   values beyond its size limits, the document is not well-formed.
#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bvx::svg {

struct XMLAttribute {
  std::string_view name;   // as written, "xml:lang", "brivex:tool"
  std::string_view value;  // with references replaced and white space normalised
};

// What the reader reports while it reads. Views are valid only during the call.
class XMLEventHandler {
 public:
  virtual ~XMLEventHandler() = default;
  virtual void startDocument() = 0;
  virtual void endDocument() = 0;
  virtual void startElement(std::string_view name, std::span<const XMLAttribute> attributes) = 0;
  virtual void endElement(std::string_view name) = 0;
  // Entity and character references replaced, line ends normalised to line feeds; one
  // run of text may arrive in several pieces.
  virtual void characters(std::string_view text) = 0;
  // libxml2 found an error; reading may go on.
  virtual void parseError() = 0;
};

class XMLEventReader {
 public:
  struct Outcome {
    bool wellFormed = false;  // read to the end without a fatal error and not aborted
    bool aborted = false;
    std::vector<std::string> messages;  // libxml2's messages, in order
    // Attempts to load anything from outside the document (entities, DTDs): refused,
    // counted so tests can check that there are none.
    int refusedLoads = 0;
  };

  explicit XMLEventReader(XMLEventHandler& handler) : handler_(handler) {}

  // Reads a whole document synchronously, reporting to the handler.
  Outcome read(std::string_view document);
  // Called from a handler: no further events are delivered and the outcome is not
  // well-formed. (libxml2 itself reports a stopped parse as a success.)
  void abort();

  // Internal to the libxml2 callbacks.
  XMLEventHandler& handler() { return handler_; }
  void recordMessage(std::string message) { outcome_.messages.push_back(std::move(message)); }
  void recordRefusedLoad() { ++outcome_.refusedLoads; }

 private:
  XMLEventHandler& handler_;
  void* context_ = nullptr;  // the libxml2 parser context while reading
  Outcome outcome_;
  std::vector<XMLAttribute> attributes_;
  // Attribute values that had to be rewritten, owned while their element's event runs; a
  // deque, so that the views of earlier values stay put as later ones are added.
  std::deque<std::string> rewrittenValues_;

  friend struct XMLEventReaderCallbacks;
};

}  // namespace bvx::svg

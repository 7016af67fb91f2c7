// The event-driven XML reader under the SVG parser, over libxml2's SAX interface, set up
// so that reading a document can touch nothing outside it:
//
// - names arrive as written, prefixes kept, with no namespace processing (and so no
//   namespace errors);
// - nothing is ever loaded from outside: no external DTD, no external entity, no network.
//   Character references, the predefined entities and the general entities the
//   document's internal subset declares are replaced, in text and in attribute values;
//   a reference to an external entity, or to one the document does not declare (even
//   when it names an external DTD, which could), ends the read as not well-formed;
// - white space libxml2 calls ignorable still arrives as characters; CDATA sections are
//   dropped;
// - libxml2's messages are captured, never printed;
// - libxml2's default limits hold: beyond 256 levels of nesting, or attribute values
//   beyond its size limit, the document is not well-formed; so is one with an element of
//   more than 10,000 attributes, which is refused before libxml2 reads it, and so is a
//   document of more than 256 MiB.
#pragma once

#include <cstddef>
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

  explicit XMLEventReader(XMLEventHandler& handler) : mHandler(handler) {}

  // Reads a whole document synchronously, reporting to the handler.
  Outcome read(std::string_view document);
  // Called from a handler: no further events are delivered and the outcome is not
  // well-formed. (libxml2 itself reports a stopped parse as a success.)
  void abort();

  // Internal to the libxml2 callbacks.
  XMLEventHandler& handler() { return mHandler; }
  void recordMessage(std::string message) { mOutcome.messages.push_back(std::move(message)); }
  void recordRefusedLoad() { ++mOutcome.refusedLoads; }

 private:
  XMLEventHandler& mHandler;
  void* mContext = nullptr;  // the libxml2 parser context while reading
  Outcome mOutcome;
  std::vector<XMLAttribute> mAttributes;

  friend struct XMLEventReaderCallbacks;
};

}  // namespace bvx::svg

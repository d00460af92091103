// The package manifest "manifest.xml": written as text, read with libxml2.
#include "manifest.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace bundle {

// The name must match exactly, and the first match wins. The pointer leads into entries, so it
// holds only until that vector changes or the manifest goes away. Null when there is no such
// entry.
const Entry* Manifest::Find(const std::string& name) const {
  for (const Entry& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

// The first entry flagged as base, or null. The pointer has the same lifetime as that of Find.
const Entry* Manifest::Base() const {
  for (const Entry& e : entries)
    if (e.base) return &e;
  return nullptr;
}

namespace {

// Each input byte is looked at once, so the '&' of an added escape is not escaped again. Bytes
// from 0x80 up pass unchanged, which keeps UTF-8 text whole; c must be unsigned for this, or they
// would compare below 0x20.
std::string Escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // Line breaks and tabs are written as character references because an XML parser turns raw
      // ones in an attribute value into spaces.
      case '\r': out += "&#13;"; break;
      case '\n': out += "&#10;"; break;
      case '\t': out += "&#9;"; break;
      default:
        // Other control characters have no place in XML 1.0.
        if (c < 0x20) out += '?';
        else out += char(c);
    }
  }
  return out;
}

void WriteAttributes(std::string& xml, const Attributes& attributes, const char* indent) {
  for (const auto& [name, value] : attributes)
    xml += std::string(indent) + "<attribute name=\"" + Escape(name) + "\" value=\"" + Escape(value) + "\"/>\n";
}

// A missing attribute and an empty one both come back as empty text, so numbers read from either
// become 0. xmlGetProp hands over an allocated string, which is copied and then freed here.
std::string Prop(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!value) return {};
  std::string text = reinterpret_cast<const char*>(value);
  xmlFree(value);
  return text;
}

// The type is tested as well because the line breaks and indents between elements are nodes of
// their own in the tree.
bool Is(xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Looks at direct children only, so the attributes of an entry do not end up among those of the
// package. Order and repeated names are kept.
void ReadAttributes(xmlNode* parent, Attributes& out) {
  for (xmlNode* n = parent->children; n; n = n->next)
    if (Is(n, "attribute")) out.emplace_back(Prop(n, "name"), Prop(n, "value"));
}

}  // namespace

std::string WriteManifestXml(const Manifest& m) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<package format=\"1\" cipher=\"" + std::to_string(m.cipher) + "\" hasExpiry=\"" +
         (m.hasExpiry ? "1" : "0") + "\" expiry=\"" + std::to_string(m.expiryTime) + "\"";
  // The password fields go in only when there is a verifier. Read back without them, salt and
  // verifier are empty and iterations is 0.
  if (!m.verifier.empty())
    xml += " salt=\"" + m.salt + "\" iterations=\"" + std::to_string(m.iterations) + "\" verifier=\"" + m.verifier +
           "\"";
  xml += ">\n";
  WriteAttributes(xml, m.attributes, "  ");
  for (const Entry& e : m.entries) {
    xml += "  <entry name=\"" + Escape(e.name) + "\" file=\"" + Escape(e.file) + "\" base=\"" +
           (e.base ? "1" : "0") + "\" kind=\"" + std::to_string(e.kind) + "\" subCode=\"" +
           std::to_string(e.subCode) + "\" size=\"" + std::to_string(e.size) + "\"";
    // An empty reference or nonce is left out, which Prop reads back as the same empty text.
    if (!e.reference.empty()) xml += " reference=\"" + Escape(e.reference) + "\"";
    if (!e.nonce.empty()) xml += " nonce=\"" + e.nonce + "\"";
    // An entry without attributes closes itself here, and the continue skips the closing tag
    // below.
    if (e.attributes.empty()) {
      xml += "/>\n";
      continue;
    }
    xml += ">\n";
    WriteAttributes(xml, e.attributes, "    ");
    xml += "  </entry>\n";
  }
  xml += "</package>\n";
  return xml;
}

// Fills m only once the root element has passed its test; on failure m keeps what it held. The
// error pointer may be null.
bool ParseManifestXml(const std::string& text, Manifest& m, std::string* error) {
  // XML_PARSE_NONET keeps the parser off the network, and the other two flags stop libxml2 from
  // printing its own messages, since the caller gets the reason through error.
  xmlDoc* doc = xmlReadMemory(text.data(), int(text.size()), "manifest.xml", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) {
    if (error) *error = "the package manifest is not readable";
    return false;
  }
  xmlNode* root = xmlDocGetRootElement(doc);
  bool ok = root && Is(root, "package") && Prop(root, "format") == "1";
  if (ok) {
    // Starts from a fresh manifest so that entries and attributes of an earlier read do not mix
    // with these.
    m = Manifest{};
    m.cipher = std::atoi(Prop(root, "cipher").c_str());
    m.hasExpiry = Prop(root, "hasExpiry") == "1";
    m.expiryTime = std::atoll(Prop(root, "expiry").c_str());
    m.salt = Prop(root, "salt");
    // A count past what an int holds is kept as -1, which no reader allows.
    const long long iterations = std::strtoll(Prop(root, "iterations").c_str(), nullptr, 10);
    // Only the range of an int is tested here. A count such as 5000000 is kept as read, so a later
    // check can refuse it and still name the number.
    m.iterations = iterations >= 0 && iterations <= INT_MAX ? int(iterations) : -1;
    m.verifier = Prop(root, "verifier");
    ReadAttributes(root, m.attributes);
    for (xmlNode* n = root->children; n; n = n->next) {
      // Skips the white space and the package's own attribute elements, which are siblings of the
      // entries.
      if (!Is(n, "entry")) continue;
      Entry e;
      e.name = Prop(n, "name");
      e.file = Prop(n, "file");
      e.base = Prop(n, "base") == "1";
      e.kind = std::atoi(Prop(n, "kind").c_str());
      e.subCode = std::atoi(Prop(n, "subCode").c_str());
      e.size = std::strtoull(Prop(n, "size").c_str(), nullptr, 10);
      e.reference = Prop(n, "reference");
      e.nonce = Prop(n, "nonce");
      ReadAttributes(n, e.attributes);
      m.entries.push_back(std::move(e));
    }
  } else if (error) {
    *error = "the package manifest is not one of this program";
  }
  // Safe to free only now, as the nodes walked above belong to doc; the manifest holds copies of
  // its own.
  xmlFreeDoc(doc);
  return ok;
}

}  // namespace bundle

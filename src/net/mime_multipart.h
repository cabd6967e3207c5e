// CMimeMultiPart: a multipart/form-data body. The boundary is random and chosen again until it
// occurs in no part, so no uploaded content can end its part early or forge another one.
#pragma once

#include <string>
#include <vector>

namespace velmora {

class CMimeMultiPart {
 public:
  struct SPart {
    std::string header;
    std::string content;
  };

  // A text field.
  void addField(const std::string& name, const std::string& value);
  // An uploaded file; `fileName` is sent without its directories.
  void addFile(const std::string& name, const std::string& fileName, const std::string& content);
  const std::vector<SPart>& parts() const { return m_parts; }
  bool empty() const { return m_parts.empty(); }

  // Chooses the boundary and returns the body; contentType() is valid afterwards.
  std::string build();
  const std::string& boundary() const { return m_boundary; }
  std::string contentType() const { return "multipart/form-data; boundary=" + m_boundary; }

  // The body for a given boundary, which the caller has checked; for build() and tests.
  std::string bodyWith(const std::string& boundary) const;
  // Whether `boundary` occurs in no part's header or content.
  bool boundaryFree(const std::string& boundary) const;

 private:
  std::vector<SPart> m_parts;
  std::string m_boundary;
};

}  // namespace velmora

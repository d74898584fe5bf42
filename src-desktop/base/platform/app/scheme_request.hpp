#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

using WebKitURISchemeRequest = struct _WebKitURISchemeRequest;

namespace platform {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One answer to a custom-scheme request, as plain data. Headers keep their order.
struct SchemeResponse {
  int status = 200;
  HeaderList headers;
  std::string body;
  // Released with the body, once the web view has read it.
  std::shared_ptr<const void> keep_alive;
};

// A pending request of a custom scheme. Move-only; answers once. A request
// dropped without an answer is answered 500 so that the web view never waits
// forever.
class SchemeRequest {
 public:
  explicit SchemeRequest(WebKitURISchemeRequest* request);
  SchemeRequest(SchemeRequest&&) noexcept;
  SchemeRequest& operator=(SchemeRequest&&) noexcept;
  ~SchemeRequest();

  std::string uri() const;
  std::string path() const;
  void respond(SchemeResponse response);

 private:
  WebKitURISchemeRequest* request_ = nullptr;  // one reference, owned
};

}  // namespace platform

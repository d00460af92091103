// A small HTTP/1.1 front end that hands every request to one extension
// library: it listens on 127.0.0.1 only, reads the request line and headers,
// fills the extension's control block and serves its callbacks. One request
// per connection; the connection closes after the answer.
#pragma once

#include <memory>
#include <string>

class NyxIsapiFrontEnd {
 public:
  NyxIsapiFrontEnd();
  ~NyxIsapiFrontEnd();
  NyxIsapiFrontEnd(const NyxIsapiFrontEnd&) = delete;
  NyxIsapiFrontEnd& operator=(const NyxIsapiFrontEnd&) = delete;

  // Loads the extension by path (its GetExtensionVersion must succeed) and
  // listens on 127.0.0.1:port (0: a free port). False on any failure.
  bool Start(const std::string& extensionPath, unsigned short port = 0);
  unsigned short Port() const;
  // Stops listening and waits for the requests under way.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

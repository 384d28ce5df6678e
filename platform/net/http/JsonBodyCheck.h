#pragma once
// A body check for JSON endpoints: an answer whose body is not well-formed JSON becomes a
// DataProcessingError with the parser's message.
#include "net/http/HttpRequest.h"

namespace net {

[[nodiscard]] HttpRequest::BodyCheck JsonBodyCheck();

}  // namespace net

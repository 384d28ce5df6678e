#pragma once
// The parts of a mail address as MailAddress::Parse found them.
#include <string>

namespace net {

struct ParsedMailAddress {
    // The address itself exactly as written ("a@b.c" for `Name <a@b.c>`), quotes and brackets kept.
    std::string address;
    // The display name without surrounding quotes or blanks, escapes resolved; "" when absent.
    std::string displayName;
    // The part before the '@' as written (a quoted local part keeps its quotes).
    std::string localPart;
    // The part after the '@' as written (a domain literal keeps its brackets).
    std::string domain;
};

}  // namespace net

#pragma once

#include "emulatorreply.h"

#include <QByteArray>

#include <optional>

struct HttpRequest;

// The replies of the two APIs that the definitions shipped beside the program ask:
//   /api/v1.0/getPageRank?domains%5B0%5D=<site>, key in the API-OPR header   (Open PageRank)
//   /customsearch/v1?key=<key>&cx=<cx>&...&q=<site>                          (Google Custom Search)
// in the shapes the services document. The key chooses the answer:
//   "badkey" or none    the service's invalid-key reply (401; Google: 400 API_KEY_INVALID)
//   "spentkey"          the quota reply (429)
//   "garbledkey"        status 200 and a body that is not JSON
//   any other key       the count: page rank ServiceEmulator::expectedRank(site), total
//                       results ServiceEmulator::expectedCount(1, site) as a text
// A site containing "noresult" has a total of "0" (Google) or rank 0 with "Domain not found".
class ApiReply
{
public:
    struct Answer
    {
        int kind = 0; // the query kind whose definition asks it
        EmulatorReply reply;
    };
    // Nothing when the request is for neither API.
    static std::optional<Answer> respond(const HttpRequest &request);
};

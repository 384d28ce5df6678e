#pragma once
// One outside service the local cloud stands in for. A service adds its routes to the router
// once, before the server starts; its handlers then run on the server's threads.
namespace localcloud {

class Router;

class CloudService {
public:
    virtual ~CloudService() = default;
    virtual void Register(Router& router) = 0;
};

}  // namespace localcloud

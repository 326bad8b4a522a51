/*
 * Registers one public GET route that looks up a demo picture by the name in its path and answers
 * the bytes as PNG, or 404 when no picture has that name.
 */
#include "demo_data/demo_picture_routes.h"

#include "demo_data/demo_pictures.h"
#include "http/http_error.h"
#include "http/request_context.h"

namespace roruvidor::server {

void registerDemoPictureRoutes(Router &router, ServerContext &)
{
    router.add({HttpMethod::Get, "/demo/pictures/{name}", Access::Public, {}, [](RequestContext &context) {
                    const std::optional<std::string_view> picture = demoPicture(context.param("name"));
                    if (!picture)
                        throw HttpError::notFound("No such picture.");
                    httplib::Response &response = context.response();
                    response.status = 200;
                    response.set_header("X-Content-Type-Options", "nosniff");
                    // Each answer may be cached for a day (86400 seconds).
                    response.set_header("Cache-Control", "public, max-age=86400");
                    response.set_content(std::string(*picture), "image/png");
                }});
}

} // namespace roruvidor::server

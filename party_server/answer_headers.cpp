// One list of headers for the routes' answers and the guard's refusals alike.
#include "party_server/answer_headers.h"

namespace zt {

HeaderList AnswerHeaders(const QByteArray& webSocketHost, bool compilesWebAssembly,
                         Keeping keeping) {
    const QByteArray connect =
        webSocketHost.isEmpty() ? QByteArray("'self'") : "'self' ws://" + webSocketHost;
    const QByteArray scripts = compilesWebAssembly ? "'self' 'wasm-unsafe-eval'" : "'self'";
    return {
        {"Content-Security-Policy", "default-src 'self'; connect-src " + connect + "; script-src " +
                                        scripts +
                                        "; style-src 'self'; img-src 'self'; base-uri 'none'; "
                                        "form-action 'none'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        // The host view's address holds its token: no page tells another site where it came from.
        {"Referrer-Policy", "no-referrer"},
        // The edition's files are kept but confirmed by their ETags before each use, so that a
        // newer edition's file is never taken with an older one's.
        {"Cache-Control", keeping == Keeping::Never ? "no-store" : "no-cache"},
    };
}

}  // namespace zt

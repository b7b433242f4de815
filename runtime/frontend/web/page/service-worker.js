// Marrowick's threads need a page isolated from other sites (Cross-Origin-Opener-Policy
// and Cross-Origin-Embedder-Policy). A host that cannot send those headers serves the
// page through this worker, which adds them to every response of the page's own site.
self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (new URL(request.url).origin !== self.location.origin) return;
  if (request.cache === 'only-if-cached' && request.mode !== 'same-origin') return;
  // Asked of the server each time (it answers "not modified" when nothing changed): a
  // release on a plain static host is seen at the next visit, never hidden by a cache.
  event.respondWith(fetch(new Request(request, { cache: 'no-cache' })).then((response) => {
    if (response.status === 0) return response;
    const headers = new Headers(response.headers);
    headers.set('Cross-Origin-Opener-Policy', 'same-origin');
    headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
    headers.set('Cross-Origin-Resource-Policy', 'same-origin');
    return new Response(response.body, {
      status: response.status, statusText: response.statusText, headers,
    });
  }));
});

// The asset service of the demo tenant: uploads as JSON (name, type and the
// content in Base64) answering `{assetId}`, metadata, a thumbnail rendition,
// and a serve route answering `{url, filename, contentType}` with the address
// of the content, as a pre-signed storage address would be.
import { conditionalAnswer } from './conditional.mjs';

/** @typedef {{ id: string; filename: string; contentType: string; size: number; content: Buffer }} DemoAsset */

export const ASSET_API = 'asset-api';

// A 1×1 beige PNG: the thumbnail of every image the demo stores.
const THUMBNAIL = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8/5+hHgAHggJ/PchI7wAAAABJRU5ErkJggg==',
  'base64',
);

/** @param {import('../server.mjs').DemoBackend} backend */
export function assetsService(backend) {
  const prefix = `/__service/${ASSET_API}`;
  /** @type {Map<string, DemoAsset>} */
  const assets = new Map();
  let nextId = 1;
  let answerWithoutId = false;

  const authorised = (request) => (request.headers.authorization ?? '').startsWith('Bearer ');

  function upload(request) {
    if (!authorised(request)) return [401, { message: 'token inválido' }];
    const body = typeof request.body === 'object' && request.body ? request.body : {};
    if (typeof body.filename !== 'string' || typeof body.dataBase64 !== 'string') {
      return [400, { message: 'envie filename, contentType e dataBase64' }];
    }
    const id = `as-${String(nextId++).padStart(4, '0')}`;
    const content = Buffer.from(body.dataBase64, 'base64');
    assets.set(id, {
      id,
      filename: body.filename,
      contentType: typeof body.contentType === 'string' ? body.contentType : 'application/octet-stream',
      size: content.length,
      content,
    });
    return [201, answerWithoutId ? { stored: true } : { assetId: id }];
  }

  const found = (params) => assets.get(params.id);
  /** @param {DemoAsset} asset */
  const metadata = (asset) => ({ id: asset.id, filename: asset.filename, contentType: asset.contentType, size: asset.size });

  return {
    /** @type {import('../server.mjs').DemoRoute[]} */
    routes: [
      ['POST', `${prefix}/asset/v1/assets`, upload],
      ['GET', `${prefix}/asset/v1/assets/:id`, (_r, params) => (found(params) ? [200, metadata(found(params))] : [404, { message: 'asset não existe' }])],
      [
        'GET',
        `${prefix}/asset/v1/assets/:id/rendition`,
        (_r, params) => (found(params) ? [200, THUMBNAIL, { 'content-type': 'image/png' }] : [404, { message: 'asset não existe' }]),
      ],
      [
        'GET',
        `${prefix}/asset/v1/assets/:id/serve`,
        (_r, params) => {
          const asset = found(params);
          if (!asset) return [404, { message: 'asset não existe' }];
          return [200, { url: `${backend.origin}${prefix}/asset/v1/assets/${asset.id}/content`, filename: asset.filename, contentType: asset.contentType }];
        },
      ],
      [
        'GET',
        `${prefix}/asset/v1/assets/:id/content`,
        (request, params) => {
          const asset = found(params);
          // An asset's content never changes under its id.
          return asset
            ? conditionalAnswer(request, asset.content, { 'content-type': asset.contentType, 'cache-control': 'private, max-age=31536000, immutable' })
            : [404, { message: 'asset não existe' }];
        },
      ],
    ],
    serviceUrls: () => ({ [ASSET_API]: `${backend.origin}${prefix}` }),
    /** Uploads answer without an id (a faulty storage) until called with false. */
    answerUploadsWithoutId(on = true) {
      answerWithoutId = on;
    },
    get assets() {
      return [...assets.values()].map(metadata);
    },
    reset() {
      assets.clear();
      nextId = 1;
      answerWithoutId = false;
    },
  };
}

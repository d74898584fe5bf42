/**
 * Whether the device service itself refused the device: 401 or 403, or a 404
 * whose body is the service's JSON error (`{"message": …}`). A bare or HTML
 * 404 (a gateway during a redeploy), a 5xx or anything else is not a refusal.
 */
export async function isServiceRefusal(response: Response): Promise<boolean> {
  if (response.status === 401 || response.status === 403) return true;
  if (response.status !== 404) return false;
  const type = (response.headers.get('Content-Type') ?? '').split(';')[0]!.trim().toLowerCase();
  if (type !== 'application/json' && !type.endsWith('+json')) return false;
  try {
    const body: unknown = await response.clone().json();
    return typeof body === 'object' && body !== null && typeof (body as { message?: unknown }).message === 'string';
  } catch {
    return false;
  }
}

/**
 * Build settings of the shell. The terminal's vault (file, client, password)
 * is a setting of the host's build: the page never holds it. The bundler replaces each `process.env.*` read
 * below with the value fixed at build time; the defaults apply where nothing
 * was replaced (tests).
 */
export interface ShellSettings {
  /** HTTPS base of the device pairing service for code pairing; empty when not configured. */
  pairingServiceOrigin: string;
}

function orDefault(value: string | undefined, fallback: string): string {
  return typeof value === 'string' ? value : fallback;
}

export const shellSettings: Readonly<ShellSettings> = Object.freeze({
  pairingServiceOrigin: orDefault(process.env.SHELL_DESKTOP_PAIRING_SERVICE_ORIGIN, ''),
});

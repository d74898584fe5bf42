/** A refused device login; `status` tells a refusal from an outage. */
export class PairingHttpError extends Error {
  constructor(
    message: string,
    readonly status: number,
  ) {
    super(message);
    this.name = 'PairingHttpError';
  }
}

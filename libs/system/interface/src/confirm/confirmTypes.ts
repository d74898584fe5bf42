export type ConfirmTone = 'default' | 'danger';

export interface ConfirmOptions {
  /** "\n" separates lines: the first is the title, the others the body. */
  message: string;
  /** Defaults to "Confirmar". */
  confirmLabel?: string;
  /** Defaults to "Cancelar". */
  cancelLabel?: string;
  tone?: ConfirmTone;
}

/** Resolves true when confirmed, false when cancelled, dismissed or superseded. */
export type ConfirmFunction = (options: ConfirmOptions) => Promise<boolean>;

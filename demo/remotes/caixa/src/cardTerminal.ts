/** What the card terminal said about one charge. */
export type CardOutcome = { approved: true } | { approved: false; message: string };

/** How long the simulated terminal takes to answer. */
const CARD_TERMINAL_MS = 1200;

/**
 * The demo's stand-in for the external card terminal: approves after a moment, and declines a charge whose
 * centavos are 66 ("R$ 10,66"), so that a demo user or a test can see a declined card.
 */
export function simulatedCardOutcome(amountCents: number): CardOutcome {
  return amountCents % 100 === 66 ? { approved: false, message: 'saldo insuficiente' } : { approved: true };
}

export const simulatedCardTerminal = (amountCents: number, delayMs = CARD_TERMINAL_MS): Promise<CardOutcome> =>
  new Promise((resolve) => setTimeout(() => resolve(simulatedCardOutcome(amountCents)), delayMs));

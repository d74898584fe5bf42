import type { FunctionalFieldValidation } from '../config/functionalConfig';
import { readLeadingNumber, readNumericInput } from '../fieldTypes/numbers';
import { plainText } from '../fieldTypes/values';

/**
 * Patterns come from the network and run on the only UI thread: each is
 * compiled once, and values longer than this are not matched, so that a
 * pathological pattern cannot freeze the till on a pasted text.
 */
export const REGEX_MAX_INPUT_LENGTH = 1000;

const compiled = new Map<string, RegExp | null>();
const warnedLongInput = new Set<string>();

function compile(pattern: string): RegExp | null {
  if (!compiled.has(pattern)) {
    let regex: RegExp | null = null;
    try {
      regex = new RegExp(pattern);
    } catch {
      regex = null;
    }
    compiled.set(pattern, regex);
  }
  return compiled.get(pattern) ?? null;
}

const countOf = (bound: number) => `${bound} ${bound === 1 ? 'item' : 'itens'}`;
const isSet = (bound: unknown): bound is number => typeof bound === 'number' && !Number.isNaN(bound);

/**
 * The declarative rules of a field. A blank value (absent, null or white
 * space) meets no text or number rule: whether it may stay empty is the
 * `required` flag's decision, so an optional field with `minLength` can be
 * left empty. List bounds apply to lists, empty ones included.
 */
export function applyFieldValidation(value: unknown, rules: FunctionalFieldValidation | null | undefined): string | null {
  if (!rules) return null;
  if (Array.isArray(value)) {
    if (isSet(rules.minItems) && value.length < rules.minItems) return `Selecione pelo menos ${countOf(rules.minItems)}`;
    if (isSet(rules.maxItems) && value.length > rules.maxItems) return `Selecione no máximo ${countOf(rules.maxItems)}`;
    return null;
  }
  const text = typeof value === 'string' ? value : plainText(value);
  if (text.trim() === '') return null;
  const number = typeof value === 'number' ? value : (readNumericInput(text) ?? readLeadingNumber(text));
  const length = Array.from(text).length;

  if (isSet(rules.minLength) && length < rules.minLength) return `Mínimo de ${rules.minLength} caracteres`;
  if (isSet(rules.maxLength) && length > rules.maxLength) return `Máximo de ${rules.maxLength} caracteres`;
  if (typeof rules.regex === 'string') {
    const regex = compile(rules.regex);
    if (regex) {
      if (text.length > REGEX_MAX_INPUT_LENGTH) {
        if (!warnedLongInput.has(rules.regex)) {
          warnedLongInput.add(rules.regex);
          console.warn(
            `[functional-runtime] regex não aplicada a valor com mais de ${REGEX_MAX_INPUT_LENGTH} caracteres:`,
            rules.regex,
          );
        }
      } else if (!regex.test(text)) {
        return typeof rules.regexMessage === 'string' && rules.regexMessage !== '' ? rules.regexMessage : 'Formato inválido';
      }
    }
  }
  if (isSet(rules.min) && number !== null && number < rules.min) return `Valor mínimo: ${rules.min}`;
  if (isSet(rules.max) && number !== null && number > rules.max) return `Valor máximo: ${rules.max}`;
  return null;
}

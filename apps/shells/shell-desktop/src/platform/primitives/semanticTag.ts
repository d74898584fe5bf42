const TAG_NAME = /^[a-z][a-z0-9-]*$/;

/** `semanticTag` when it is a lower-case tag name, else `fallback`. */
export function resolveSemanticTag(semanticTag: string | undefined, fallback: string): string {
  return semanticTag !== undefined && TAG_NAME.test(semanticTag) ? semanticTag : fallback;
}

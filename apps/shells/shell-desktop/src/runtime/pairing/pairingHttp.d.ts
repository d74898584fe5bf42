/** The first 200 characters of a failed answer's body, for the error message. */
export declare function bodyExcerpt(response: Response): Promise<string>;
/** The answer's JSON object; a body that is not one reads as an object without members. */
export declare function jsonObject(response: Response): Promise<Record<string, unknown>>;
export declare function postJson(url: string, body: unknown, headers?: Record<string, string>): Promise<Response>;
export declare function filledString(value: unknown): string | undefined;
export declare function isRecord(value: unknown): value is Record<string, unknown>;
/** The string members of a services map. */
export declare function serviceMap(value: unknown): Record<string, string>;
